#pragma once
// Elevation rasters as mapping programs write them: grey, signed 16-bit samples, -32768 where
// there is no data, one uncompressed strip, in either byte order.
#include <QByteArray>
#include <QtGlobal>
#include <vector>

#include "tests/support/PagedTiff.h"

namespace testing_support {

inline QByteArray signedRasterTiff(const std::vector<qint16>& samples, int w, int h, bool bigEndian = false) {
  TiffBytes t(bigEndian);
  const int entries = 10;
  t.u32(8);
  t.u16(entries);
  t.entry(256, 4, quint32(w));
  t.entry(257, 4, quint32(h));
  t.entry(258, 3, 16);
  t.entry(259, 3, 1);
  t.entry(262, 3, 1);  // black is the least value
  t.entry(273, 4, 8 + 2 + 12 * entries + 4);
  t.entry(277, 3, 1);
  t.entry(278, 4, quint32(h));
  t.entry(279, 4, quint32(samples.size() * 2));
  t.entry(339, 3, 2);  // signed integers
  t.u32(0);
  for (const qint16 s : samples) t.u16(quint16(s));
  return t.out;
}

}  // namespace testing_support
