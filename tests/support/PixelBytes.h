#pragma once
// A picture's pixels as the bytes ImageMagick's raw output gives ("rgba:-"), row after row.
#include <QByteArray>
#include <QImage>

namespace testing_support {

inline QByteArray pixelBytes(const QImage& image, QImage::Format format = QImage::Format_RGBA8888) {
  const QImage converted = image.convertToFormat(format);
  QByteArray out;
  for (int y = 0; y < converted.height(); ++y)
    out.append(reinterpret_cast<const char*>(converted.constScanLine(y)), converted.width() * 4);
  return out;
}

}  // namespace testing_support
