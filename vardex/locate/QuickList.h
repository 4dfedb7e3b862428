#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QWidget;

namespace vardex::quicklist {

// One line of the quick folder list: folder, " - ", a filter caption, " - ", the filter's number.
struct Entry {
  bool valid = false;  // false when the line holds no " - " (stepping stops on it)
  QString folder;
  int filter = 0;
};

// Splits a line. The number is read from the last two characters, trimmed: their leading digits,
// 0 when there are none. No filter caption holds " - ", so the folder is the text before the
// second-to-last " - " (a folder may hold " - " itself); with a single " - " it is the text
// before it.
Entry parseLine(const QString& line);

// The line the settings dialog writes for a folder and a filter.
QString makeLine(const QString& folder, const QString& caption, int filter);

// The file's path in a data folder.
QString filePath(const QString& root);

// Reads the list: true with its lines when the file exists and was read; false (lines empty)
// when it is missing or unreadable. Lines are read by the common text rules.
bool load(const QString& root, QStringList* lines);

// Writes the list as UTF-8 lines with CR LF through a temporary file renamed into place: a
// failed write leaves the old file as it was. Returns false with the reason on failure.
bool save(const QString& root, const QStringList& lines, QString* error);

// Stepping through a list: the row to show now (the first when none is current) and the row
// that becomes current after it. -1 for an empty list.
struct Step {
  int show = -1;
  int next = -1;
};
Step step(int count, int current);

// The quick-list button of a window: selects the row to show, hands its entry to show (which
// sets the window's filter and folder), then marks the row after it. An empty list says where
// lists are made; a line without an entry stops there.
void stepList(QWidget* parent, QListWidget* list, const std::function<void(const Entry&)>& show);

}  // namespace vardex::quicklist

namespace vardex {

// The folders a window has shown, each once, in the order first shown, with a position.
class FolderHistory {
 public:
  // Appends a folder not seen before and moves onto it; a folder seen before moves nothing.
  void visit(const QString& folder);
  bool contains(const QString& folder) const { return folders_.contains(folder); }
  // Moves one back; the folder to show, or "" when the position did not move.
  QString back();
  // Moves one forward, staying on the last entry; the folder of the position, "" when empty.
  QString forward();
  int position() const { return position_; }
  const QStringList& folders() const { return folders_; }

 private:
  QStringList folders_;
  int position_ = -1;
};

}  // namespace vardex
