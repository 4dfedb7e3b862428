// TIFF pictures of floating-point samples (16, 24, 32 or 64 bits, grey or colour), which Qt's TIFF
// reader does not take in every kind, decoded with libtiff and scaled to 8 bits a channel into
// the raw picture file the caller reads back.
#include <tiffio.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtNumeric>
#include <QFloat16>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/foreign/Formats.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {
namespace {

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// libtiff's own messages go nowhere: the caller gives the reasons.
void quiet(const char*, const char*, va_list) {}

// The 24-bit floating-point numbers of Adobe's writers: a sign, 7 bits of exponent (bias 63) and
// 16 of mantissa, in the host's byte order once libtiff has read them.
float fromFloat24(const uchar* p) {
  const quint32 v = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16
                                                    : quint32(p[0]) << 16 | quint32(p[1]) << 8 | quint32(p[2]);
  const quint32 sign = v >> 23;
  qint32 exponent = qint32((v >> 16) & 0x7F);
  quint32 mantissa = v & 0xFFFF;
  if (exponent == 0x7F) {
    exponent = 0xFF;  // infinity, or not a number
  } else if (exponent != 0 || mantissa != 0) {
    if (exponent == 0) {  // below the normal range: made normal
      while (!(mantissa & 0x10000)) {
        mantissa <<= 1;
        --exponent;
      }
      ++exponent;
      mantissa &= 0xFFFF;
    }
    exponent += 64;
  }
  const quint32 bits = sign << 31 | quint32(exponent) << 23 | mantissa << 7;
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

double sampleAt(const uchar* p, int bits) {
  switch (bits) {
    case 24:
      return fromFloat24(p);
    case 16: {
      qfloat16 h;
      std::memcpy(&h, p, 2);
      return double(float(h));
    }
    case 32: {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    default: {
      double d;
      std::memcpy(&d, p, 8);
      return d;
    }
  }
}

}  // namespace

int decodeFloatTiff(const QString& file, const QString& out, qint64 maxBytes) {
  TIFFSetErrorHandler(quiet);
  TIFFSetWarningHandler(quiet);
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFOpen(QFile::encodeName(file).constData(), "r"));
  if (!tiff) return refuse("the file is not a TIFF picture.");
  TIFF* t = tiff.get();
  uint32_t width = 0, height = 0;
  uint16_t bits = 0, samples = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG, photometric = 0;
  TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
  TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric);
  if (format != SAMPLEFORMAT_IEEEFP || (bits != 16 && bits != 24 && bits != 32 && bits != 64))
    return refuse("the picture's samples are not floating-point numbers.");
  if (samples < 1 || samples > 4) return refuse("the picture has an unknown number of channels.");
  if (TIFFIsTiled(t)) return refuse("floating-point TIFF pictures stored in tiles cannot be shown.");
  if (width == 0 || height == 0) return refuse("the picture is empty.");
  const qint64 bound = maxBytes > 0 ? std::min(maxBytes, qint64(256) << 20) : qint64(256) << 20;
  // The samples are held as 4-byte numbers while the range is found: the bound counts them.
  if (width > 1'000'000 || height > 1'000'000 || qint64(width) * height * 4 * samples > bound) {
    std::printf("%u x %u", width, height);
    return foreign::kExitTooLarge;
  }
  const bool colour = samples >= 3;
  const bool alpha = samples == 2 || samples == 4;
  const int colourSamples = colour ? 3 : 1;
  const bool whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;

  // All samples as read, so that the range of the whole picture is known before any is scaled.
  const int bytes = bits / 8;
  std::vector<float> values(size_t(width) * height * samples);
  std::vector<uchar> line(size_t(TIFFScanlineSize64(t)));
  const int planes = planar == PLANARCONFIG_SEPARATE ? samples : 1;
  const int perPixel = planes == 1 ? samples : 1;
  if (line.size() < size_t(width) * perPixel * bytes) return refuse("the picture's rows are shorter than it says.");
  for (int plane = 0; plane < planes; ++plane)
    for (uint32_t y = 0; y < height; ++y) {
      if (TIFFReadScanline(t, line.data(), y, uint16_t(plane)) < 0) return refuse("the picture data is damaged.");
      for (uint32_t x = 0; x < width; ++x)
        for (int s = 0; s < perPixel; ++s)
          values[(size_t(y) * width + x) * samples + plane + s] =
              float(sampleAt(line.data() + (size_t(x) * perPixel + s) * bytes, bits));
    }
  line = {};

  // Pictures kept as 0 to 1 are shown as they are; a picture of other values (heights,
  // measurements) is stretched from its own lowest to its highest value, or it would show
  // as one flat colour.
  float low = 0, high = 1;
  bool inUnitRange = true;
  float seenLow = INFINITY, seenHigh = -INFINITY;
  for (size_t i = 0; i < values.size(); ++i) {
    if (alpha && int(i % samples) == samples - 1) continue;
    const float v = values[i];
    if (!std::isfinite(v)) continue;
    seenLow = std::min(seenLow, v);
    seenHigh = std::max(seenHigh, v);
    if (v < 0 || v > 1) inUnitRange = false;
  }
  if (!inUnitRange && seenHigh > seenLow) {
    low = seenLow;
    high = seenHigh;
  }
  const auto toByte = [](float v, float from, float to) -> uchar {
    if (std::isnan(v)) return 0;
    const float scaled = (v - from) / (to - from);
    return uchar(std::lround(std::clamp(scaled, 0.0f, 1.0f) * 255.0f));
  };

  QImage image(int(width), int(height), alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  if (image.isNull()) return 1;
  for (uint32_t y = 0; y < height; ++y) {
    uchar* row = image.scanLine(int(y));
    for (uint32_t x = 0; x < width; ++x) {
      const float* v = &values[(size_t(y) * width + x) * samples];
      uchar* p = row + size_t(x) * (alpha ? 4 : 3);
      for (int c = 0; c < 3; ++c) {
        uchar b = toByte(v[colourSamples == 3 ? c : 0], low, high);
        if (whiteIsZero && !colour) b = uchar(255 - b);
        p[c] = b;
      }
      if (alpha) p[3] = toByte(v[samples - 1], 0, 1);
    }
  }
  values = {};
  return writePicture(out, image);
}

}  // namespace foreignread
