#include "brontel/viewers/PhotosSave.h"

#include <QFileInfo>

#include "platform/picture/Count.h"
#include "platform/picture/Picture.h"

namespace brontel {
namespace {
const QStringList kOffered = {"bmp", "ico", "jpg", "jpeg", "png", "gif", "tif", "wmf"};
}

QStringList photoSaveFilters() {
  // Qt's file dialog takes ";;" between entries and "Name (patterns)" for each.
  QStringList out;
  const QStringList names = {"Bitmap", "Icon", "Jpg", "Jpeg", "Png", "Gif", "Tif", "Wmf"};
  for (int i = 0; i < kOffered.size(); ++i) out << QStringLiteral("%1 (*.%2)").arg(names[i], kOffered[i]);
  out << QStringLiteral("All Files (*.bmp *.ico *.jpg *.jpeg *.png *.gif *.tif *.wmf)");
  return out;
}

int photoSaveFilterIndex(const QString& ext) { return int(kOffered.indexOf(ext.toLower())) + 1; }

QString photoSaveExtension(int index) { return kOffered.value(index - 1); }

QString GetPictureExt(const QString& path) { return QFileInfo(path).suffix().toLower(); }

QString withDefaultExtension(const QString& chosen, const QString& ext) {
  if (chosen.isEmpty() || ext.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  return chosen + "." + ext;
}

picture::PictureCount picturesInFile(const QString& path) { return picture::countPictures(path); }

QString picturesLostQuestion(const QString& path, const QImage& shown) {
  const QString lost = picture::replacingLoses(shown, path);
  return lost.isEmpty() ? lost : lost + QStringLiteral("\n\nDo you want to replace it?");
}

}  // namespace brontel
