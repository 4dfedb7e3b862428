/*
 * Converts the history between text lines and nodes, and builds and takes apart the text of an
 * entry. Reading goes from file to lines to parse, writing from format to lines to file. entryText
 * and entryPath share one separator, and imageForEntry relies on it too, so a change to it would
 * leave entries already saved unreadable to them.
 */
#include "vardex/browse/HistoryLog.h"

#include <QFileInfo>
#include <QLocale>

#include "common/paths.h"
#include "common/textfile.h"
#include "vardex/app/FileTypes.h"
#include "platform/safefile/Replace.h"

namespace vardex::history {

namespace {
const QString kDatePrefix = QStringLiteral("## ");
const QString kSeparator = QStringLiteral(" - ");
}  // namespace

QList<Line> parse(const QStringList& lines) {
  QList<Line> nodes;
  nodes.reserve(lines.size());
  for (const QString& line : lines) {
    if (line.startsWith(kDatePrefix))
      nodes.append({true, line.mid(kDatePrefix.size())});
    else
      nodes.append({false, line});
  }
  return nodes;
}

QStringList format(const QList<Line>& nodes) {
  QStringList lines;
  lines.reserve(nodes.size());
  for (const Line& node : nodes) lines << (node.date ? kDatePrefix + node.text : node.text);
  return lines;
}

// Uses the default locale of the moment, so one day can give different texts after a locale
// change.
QString dateText(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

QString entryText(const QString& path, const QDateTime& when) {
  const QLocale locale;
  return path + kSeparator + locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(when.time(), QLocale::LongFormat);
}

QString entryPath(const QString& text) {
  // Searching from the end keeps a separator inside the path: "/p/a - b.jpg - 3/4/25 10:00" gives
  // "/p/a - b.jpg".
  const qsizetype at = text.lastIndexOf(kSeparator);
  return at < 0 ? text : text.left(at);
}

int imageForEntry(const QString& text) {
  // Without a separator the text is no file entry, and its ending must not be taken for an
  // extension.
  if (!text.contains(kSeparator)) return kImageOther;
  const QString ext = common::upperExtension(entryPath(text)).trimmed();
  if (ext.isEmpty()) return kImageOther;
  const KindFlags kind = classifyExtension(ext);
  if (kind.IMAGEFILE_FLG) return kImagePicture;
  if (kind.MEDIAFILE_FLG) return kImageMedia;
  if (kind.TEXTFILE_FLG || kind.DOCUMENT_FLG) return kImageText;
  if (kind.DATABASE_FLG) return kImageDatabase;
  return kImageOther;
}

// The caller's nodes are replaced after a successful read; on failure they keep their contents.
bool readFile(const QString& path, QList<Line>* nodes) {
  if (!QFileInfo(path).isFile()) return false;
  QStringList lines;
  if (!common::readTextLines(path, &lines)) return false;
  *nodes = parse(lines);
  return true;
}

bool writeFile(const QString& path, const QList<Line>& nodes, QString* error) {
  return safefile::replaceLines(path, format(nodes), error);
}

}  // namespace vardex::history
