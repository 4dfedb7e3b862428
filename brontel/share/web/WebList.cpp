#include "brontel/share/web/WebList.h"

#include <QFile>

#include "common/paths.h"
#include "common/textfile.h"
#include "platform/webfetch/Address.h"
#include "platform/safefile/Replace.h"

namespace brontel {

const QStringList& webPictureExtensions() {
  static const QStringList list{QStringLiteral(".jpg"), QStringLiteral(".jpe"), QStringLiteral(".jpeg"),
                                QStringLiteral(".jp2"), QStringLiteral(".j2k"), QStringLiteral(".tif"),
                                QStringLiteral(".gif"), QStringLiteral(".tiff"), QStringLiteral(".bmp"),
                                QStringLiteral(".icns"), QStringLiteral(".wmf")};
  return list;
}

const QStringList& webMediaExtensions() {
  static const QStringList list{QStringLiteral(".mpg"), QStringLiteral(".mp3"), QStringLiteral(".mp4"),
                                QStringLiteral(".flv"), QStringLiteral(".wmv"), QStringLiteral(".wma"),
                                QStringLiteral(".wav")};
  return list;
}

WebKind webAddressKind(const QString& address) {
  const QString ext = webfetch::extensionOfAddress(address);
  if (ext.isEmpty()) return WebKind::Other;
  if (webPictureExtensions().contains(ext)) return WebKind::Picture;
  if (webMediaExtensions().contains(ext)) return WebKind::Media;
  return WebKind::Other;
}

bool isWebAddressListed(const QStringList& list, const QString& address) {
  return list.contains(address, Qt::CaseInsensitive);
}

bool LoadPictList(const QString& path, QStringList* addresses) {
  addresses->clear();
  if (!QFile::exists(path)) return true;
  QStringList lines;
  if (!common::readTextLines(path, &lines)) return false;
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) addresses->append(line);
  return true;
}

bool SavePictList(const QString& path, const QStringList& addresses) {
  return safefile::replaceLines(path, addresses);
}

QString webPictureTarget(const QString& root, const QString& address) {
  return common::joinPath(common::joinPath(root, QStringLiteral("Temp")), webfetch::fileNameFromAddress(address));
}

}  // namespace brontel
