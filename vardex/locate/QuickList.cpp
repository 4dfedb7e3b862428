/*
 * Splits and builds quick list lines, keeps them in a file under a data folder, and works out
 * which row a press shows and which comes next. The list functions hold no state: the caller keeps
 * the rows and the current row. The history class does hold state, a growing folder list with a
 * position that back and forward move.
 */
#include "vardex/locate/QuickList.h"

#include <QFileInfo>

#include "common/paths.h"
#include "common/textfile.h"
#include "platform/safefile/Replace.h"

namespace vardex::quicklist {

namespace {
const QString kSeparator = QStringLiteral(" - ");
}

Entry parseLine(const QString& line) {
  Entry entry;
  const qsizetype last = line.lastIndexOf(kSeparator);
  if (last < 0) return entry;
  entry.valid = true;
  // lastIndexOf takes a start of -1 as the last character, so a separator at position 0 would be
  // found a second time without this guard.
  const qsizetype before = last > 0 ? line.lastIndexOf(kSeparator, last - 1) : -1;
  entry.folder = line.left(before >= 0 ? before : last);
  const QString tail = line.right(2).trimmed();
  int number = 0;
  for (const QChar c : tail) {
    if (!c.isDigit() || c.unicode() > u'9') break;
    number = number * 10 + (c.unicode() - u'0');
  }
  entry.filter = number;
  return entry;
}

QString makeLine(const QString& folder, const QString& caption, int filter) {
  return folder + kSeparator + caption + kSeparator + QString::number(filter);
}

QString filePath(const QString& root) {
  return common::joinPath(root, QStringLiteral("FldrList.Ini"));
}

bool load(const QString& root, QStringList* lines) {
  lines->clear();
  const QString path = filePath(root);
  if (!QFileInfo(path).isFile()) return false;
  return common::readTextLines(path, lines);
}

bool save(const QString& root, const QStringList& lines, QString* error) {
  return safefile::replaceLines(filePath(root), lines, error);
}

Step step(int count, int current) {
  if (count <= 0) return {};
  const int show = current >= 0 && current < count ? current : 0;
  // Wraps around: with 3 rows and row 2 current, row 2 is shown and row 0 comes next.
  return {show, (show + 1) % count};
}

}  // namespace vardex::quicklist

namespace vardex {

void FolderHistory::visit(const QString& folder) {
  if (folders_.contains(folder)) return;
  // Appends at the end even after going back: in A, B, C with the position on A, a new D gives A,
  // B, C, D.
  folders_ << folder;
  position_ = int(folders_.size()) - 1;
}

QString FolderHistory::back() {
  if (position_ <= 0) return QString();
  return folders_.at(--position_);
}

QString FolderHistory::forward() {
  if (position_ < 0 || position_ >= folders_.size()) return QString();
  // On the last entry the position stays, and its folder is shown again: the list may have
  // gone to a folder seen before, which moves no position.
  if (position_ + 1 < folders_.size()) ++position_;
  return folders_.at(position_);
}

}  // namespace vardex
