/*
 * Reads, searches and replaces a list of web addresses kept as text lines.
 */
#include "vardex/transfer/web/UrlList.h"

#include "common/textfile.h"
#include "platform/safefile/Replace.h"

namespace vardex::urllist {

bool isListed(const QStringList& lines, const QString& address) {
  const QString wanted = address.toUpper();
  for (const QString& line : lines)
    if (line.toUpper() == wanted) return true;
  return false;
}

QStringList load(const QString& path) {
  QStringList lines;
  // After a failed read, lines is dropped.
  if (!common::readTextLines(path, &lines)) return {};
  return lines;
}

bool save(const QString& path, const QStringList& lines, QString* error) {
  return safefile::replaceLines(path, lines, error);
}

}  // namespace vardex::urllist
