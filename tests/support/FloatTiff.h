#pragma once
// Rasters of 32-bit floating-point samples (elevations, measurements) as mapping programs write
// them: one grey sample a pixel, one uncompressed strip, in either byte order. And ImageMagick's
// reading of such samples, told to take them at their own values (it would otherwise take them
// as fractions of white and clip them).
#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstring>
#include <vector>

#include "tests/support/PagedTiff.h"
#include "tests/support/TestFiles.h"

namespace testing_support {

inline QByteArray floatRasterTiff(const std::vector<float>& samples, int w, int h, bool bigEndian = false) {
  return greyRasterTiff(samples, w, h, bigEndian, 3, [](TiffBytes& t, float f) {
    quint32 bits = 0;
    std::memcpy(&bits, &f, 4);
    t.u32(bits);
  });
}

// The samples of a grey floating-point TIFF as ImageMagick reads them, rounded to whole numbers
// (0 to 65535); empty when it cannot read them.
inline QList<int> imageMagickWholeSamples(const QString& path) {
  QByteArray out, err;
  if (runProgram("convert", {"-define", "quantum:minimum=0", "-define", "quantum:maximum=65535", path, "-depth", "16",
                             "-endian", "LSB", "gray:-"},
                 &out, &err) != 0)
    return {};
  QList<int> samples;
  for (qsizetype i = 0; i + 1 < out.size(); i += 2) samples << (uchar(out[i]) | (uchar(out[i + 1]) << 8));
  return samples;
}

// What ImageMagick says of a TIFF's samples: "floating-point" when they are, else "".
inline QString imageMagickSampleFormat(const QString& path) {
  QByteArray out;
  runProgram("identify", {"-verbose", path}, &out);
  return out.contains("quantum:format: floating-point") ? QStringLiteral("floating-point") : QString();
}

// ImageMagick's depth and colour space of a picture: "8 sRGB" for 8-bit colour.
inline QString imageMagickDepthAndColours(const QString& path) {
  QByteArray out;
  runProgram("identify", {"-format", "%z %[colorspace]", path}, &out);
  return QString::fromLatin1(out).trimmed();
}

}  // namespace testing_support
