#pragma once
// Elevation rasters as mapping programs write them: grey, signed 16-bit samples, -32768 where
// there is no data, one uncompressed strip, in either byte order.
#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>
#include <vector>

#include "tests/support/PagedTiff.h"

namespace testing_support {

inline QByteArray signedRasterTiff(const std::vector<qint16>& samples, int w, int h, bool bigEndian = false) {
  return greyRasterTiff(samples, w, h, bigEndian, 2, [](TiffBytes& t, qint16 s) { t.u16(quint16(s)); });
}

// The sample format of a TIFF's first picture (1 unsigned, 2 signed, 3 floating point), read from
// its directory in either byte order; 0 when the bytes are no TIFF. ImageMagick reads signed
// samples shifted by half the range, as it reads unsigned ones, so only the tag tells them apart.
inline int tiffSampleFormat(const QByteArray& b) {
  if (b.size() < 8 || (!b.startsWith("II*") && !b.startsWith("MM"))) return 0;
  const bool big = b.startsWith("MM");
  const auto u16 = [&](qsizetype at) {
    return at + 2 > b.size() ? 0 : big ? qFromBigEndian<quint16>(b.constData() + at) : qFromLittleEndian<quint16>(b.constData() + at);
  };
  const auto u32 = [&](qsizetype at) {
    return at + 4 > b.size() ? 0u : big ? qFromBigEndian<quint32>(b.constData() + at) : qFromLittleEndian<quint32>(b.constData() + at);
  };
  const qsizetype directory = u32(4);
  for (int i = 0; i < u16(directory); ++i) {
    const qsizetype entry = directory + 2 + i * 12;
    if (u16(entry) == 339) return u16(entry + 8);
  }
  return 1;
}

}  // namespace testing_support
