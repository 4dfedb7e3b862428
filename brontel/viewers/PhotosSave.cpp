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
  const picture::PictureCount n = picturesInFile(path);
  const QString samples = picture::lostBySaving(shown, path);
  if (n.count < 2 && !n.moreThan && samples.isEmpty()) return {};
  const QString name = QFileInfo(path).fileName();
  const QString replace = QStringLiteral("\n\nDo you want to replace it?");
  if (n.count < 2 && !n.moreThan)
    return picture::replacedLosing(path, samples) + replace;
  const QString ext = GetPictureExt(path);
  const QString kind = ext == QLatin1String("gif") || ext == QLatin1String("png") ? QStringLiteral("frames")
                       : ext == QLatin1String("tif") || ext == QLatin1String("tiff") ? QStringLiteral("pages")
                                                                                     : QStringLiteral("pictures");
  const QString alsoSamples = samples.isEmpty() ? QString() : QStringLiteral(" And %1.").arg(samples);
  if (n.moreThan)
    return QStringLiteral("%1 holds more than %2 %3, but only the one shown is saved: all the others will be lost.")
               .arg(name)
               .arg(n.count)
               .arg(kind) +
           alsoSamples + replace;
  return QStringLiteral("%1 holds %2 %3, but only the one shown is saved: the other %4 %3 will be lost.")
             .arg(name)
             .arg(n.count)
             .arg(kind)
             .arg(n.count - 1) +
         alsoSamples + replace;
}

}  // namespace brontel
