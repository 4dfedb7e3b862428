#pragma once
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/finder/WildFileFinder.h"

namespace brontel {

// Finding files by name or pattern with the wildcard file finder, one found file per run; the
// finder keeps its place between runs, so the next run goes on after the last find.
class FileSearch {
 public:
  enum class Kind {
    Name,     // no "*": the file whose name equals the text, ignoring case; every file visited
    Pattern,  // masks split at ";": the first file that matches, then on to the next folder
    Prefix,   // one "*" at the end: the first file whose name begins with the text before it
  };
  struct Plan {
    Kind kind = Kind::Name;
    QStringList includes;
    QString prefix;  // Prefix: the name's beginning
  };
  // How a search text is run.
  static Plan plan(const QString& text);

  enum class Outcome { Found, Exhausted, Cancelled };

  finder::WildFileFinder& finder() { return m_finder; }

  // One run. stepped gets each file the finder returns (for progress); isCancelled is polled
  // between files and inside the finder between entries, and may run the event loop.
  Outcome FindFile(const QString& text, const std::function<void(const QString&)>& stepped,
                   const std::function<bool()>& isCancelled);
  // The file the last run found.
  QString found() const { return m_found; }

 private:
  finder::WildFileFinder m_finder;
  QString m_found;
};

}  // namespace brontel
