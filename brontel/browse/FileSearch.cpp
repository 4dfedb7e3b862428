#include "brontel/browse/FileSearch.h"

namespace brontel {

namespace {

// Splits at every ";" but one in the last position, which stays part of the last piece.
QStringList splitMasks(const QString& text) {
  QStringList pieces;
  QString rest = text;
  for (;;) {
    const qsizetype at = rest.indexOf(u';');
    if (at < 0 || at == rest.size() - 1) {
      pieces << rest;
      return pieces;
    }
    pieces << rest.left(at);
    rest = rest.mid(at + 1);
  }
}

// Clears the finder's cancel callback however the run ends; it refers to the caller's state.
class CallbackScope {
 public:
  CallbackScope(finder::WildFileFinder& f, const std::function<bool()>& cb) : m_finder(f) {
    m_finder.isCancelled = cb;
  }
  ~CallbackScope() { m_finder.isCancelled = nullptr; }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  finder::WildFileFinder& m_finder;
};

}  // namespace

FileSearch::Plan FileSearch::plan(const QString& text) {
  Plan p;
  const qsizetype star = text.indexOf(u'*');
  if (star >= 0 && star == text.size() - 1) {
    // The finder matches masks against the full path, so "*/" ties the text to the start of a
    // name; the name test in FindFile then passes over folders whose names fit.
    p.kind = Kind::Prefix;
    p.prefix = text.left(star);
    p.includes << QStringLiteral("*/") + text;
    return p;
  }
  p.includes = splitMasks(text);
  if (star < 0) {
    p.kind = Kind::Name;
    p.includes << QStringLiteral("*.*");
  } else {
    p.kind = Kind::Pattern;
  }
  return p;
}

FileSearch::Outcome FileSearch::FindFile(const QString& text,
                                         const std::function<void(const QString&)>& stepped,
                                         const std::function<bool()>& isCancelled) {
  const Plan p = plan(text);
  m_finder.clearIncludes();
  for (const QString& mask : p.includes) m_finder.addInclude(mask);
  CallbackScope scope(m_finder, isCancelled);
  for (;;) {
    if (isCancelled && isCancelled()) return Outcome::Cancelled;
    switch (m_finder.next()) {
      case finder::WildFileFinder::Step::End: return Outcome::Exhausted;
      case finder::WildFileFinder::Step::Cancelled: return Outcome::Cancelled;
      case finder::WildFileFinder::Step::Found: break;
    }
    const QString name = m_finder.fileName();
    if (stepped) stepped(m_finder.fullPath());
    // A stop pressed while the step was shown wins over what the step found.
    if (isCancelled && isCancelled()) return Outcome::Cancelled;
    bool hit = false;
    switch (p.kind) {
      case Kind::Name: hit = name.compare(text, Qt::CaseInsensitive) == 0; break;
      case Kind::Pattern: hit = true; break;
      case Kind::Prefix: hit = name.startsWith(p.prefix, Qt::CaseInsensitive); break;
    }
    if (!hit) continue;
    m_found = m_finder.fullPath();
    // Pattern and prefix searches show folders: the rest of this one is done with.
    if (p.kind != Kind::Name) m_finder.skipFolder();
    return Outcome::Found;
  }
}

}  // namespace brontel
