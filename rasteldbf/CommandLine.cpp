#include "rasteldbf/CommandLine.h"

#include "common/paths.h"
#include "common/strings.h"

namespace rasteldbf {

namespace {

// Trims as the original program's trim did: every character up to and including the blank.
QString trimControlAndBlanks(const QString& text) {
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= u' ') ++begin;
  while (end > begin && text[end - 1].unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

}  // namespace

QString joinArguments(const QStringList& arguments) {
  QString joined;
  for (const QString& argument : arguments) joined += argument + u' ';
  return trimControlAndBlanks(joined);
}

bool splitTablePath(const QString& path, TablePath* out) {
  const int position = common::InStrRev(path, QChar(common::FILE_DELIM_CHAR));
  if (position <= 0) return false;
  out->folder = path.left(position);
  out->name = trimControlAndBlanks(path.mid(position));
  return true;
}

}  // namespace rasteldbf
