#include "brontel/viewers/PhotosSave.h"

#include <QFileInfo>
#include <QImageReader>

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

int picturesInFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return 0;
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return std::max(1, reader.imageCount());
}

QString picturesLostQuestion(const QString& path) {
  const int n = picturesInFile(path);
  if (n < 2) return {};
  const QString ext = GetPictureExt(path);
  const QString kind = ext == QLatin1String("gif")                             ? QStringLiteral("frames")
                       : ext == QLatin1String("tif") || ext == QLatin1String("tiff") ? QStringLiteral("pages")
                                                                               : QStringLiteral("pictures");
  return QStringLiteral("%1 holds %2 %3, but only the one shown is saved: the other %4 %3 will be lost.\n\n"
                        "Do you want to replace it?")
      .arg(QFileInfo(path).fileName())
      .arg(n)
      .arg(kind)
      .arg(n - 1);
}

}  // namespace brontel
