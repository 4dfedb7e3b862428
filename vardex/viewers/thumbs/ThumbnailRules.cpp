/*
 * Holds the rules behind the thumbnail windows as free functions that keep no state: which files
 * are listed, how large a picture box is, how colours are reduced, and how columns and captions
 * are worked out. folderFiles relies on filterPatterns, where an empty result means no
 * restriction.
 */
#include "vardex/viewers/thumbs/ThumbnailRules.h"

#include <QLocale>
#include <cmath>

#include "common/paths.h"
#include "platform/finder/FolderFiles.h"
#include "platform/finder/Wildcard.h"

namespace vardex::thumbnails {

QStringList filterPatterns(const QString& filter) {
  // Splitting an empty string would give one empty piece, which folderFiles would treat as a
  // filter matching nothing.
  if (filter.isEmpty()) return {};
  QStringList out;
  for (const QString& piece : filter.split(u';')) out << piece.trimmed();
  return out;
}

QStringList folderFiles(const QString& folder, const QString& filter) {
  const QStringList patterns = filterPatterns(filter);
  QStringList out;
  for (const QString& name : finder::filesIn(folder)) {
    bool matched = patterns.isEmpty();
    for (const QString& p : patterns) {
      // Blank pieces, as after the last separator in "*.jpg;", are skipped; a filter of just ";"
      // therefore matches no file.
      if (!p.isEmpty() && finder::wildcardMatch(p, name)) {
        matched = true;
        break;
      }
    }
    if (!matched) continue;
    const QString ext = common::upperExtension(name);
    if (ext.isEmpty() || ext == u".ZIP") continue;
    out << common::joinPath(folder, name);
  }
  return out;
}

QSize pictureBox(double heightCm, double widthCm) {
  // QSize takes the width first, the reverse of the parameters.
  return {int(std::lround(widthCm * 40.0)), int(std::lround(heightCm * 40.0))};
}

QImage withBitsPerSample(const QImage& picture, int bits) {
  if (bits <= 0 || bits >= 8 || picture.isNull()) return picture;
  QImage out = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
  const int levels = (1 << bits) - 1;
  uchar table[256];
  // With 2 bits, 100 becomes level 1 of 3 and maps to 85, while 200 becomes level 3 and maps to
  // 255.
  for (int v = 0; v < 256; ++v) table[v] = uchar(((v >> (8 - bits)) * 255) / levels);
  for (int y = 0; y < out.height(); ++y) {
    // The 32-bit conversion above is what allows a line to be read as QRgb.
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
    }
  }
  return out;
}

int firstColumns(int gridWidth, int cellWidth) {
  if (cellWidth <= 0) return 1;
  // For example, 800 over 150 rounds to 5 and gives 4 columns.
  return std::max(1, int(std::lround(double(gridWidth) / cellWidth)) - 1);
}

QString captionOf(const QString& path) { return common::fileNameOf(path); }

}  // namespace vardex::thumbnails

namespace vardex::thumbnails {
QString organizerListCaption(const QDateTime& when) {
  const QLocale locale;
  return QStringLiteral("Organizer List - ") + locale.toString(when.date(), QLocale::ShortFormat) +
         u' ' + locale.toString(when.time(), QLocale::LongFormat);
}
}  // namespace vardex::thumbnails
