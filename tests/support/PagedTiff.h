#pragma once
// TIFF files written from the format: many pages, small however many pages they hold; and the
// field writer they and other TIFF fixtures share.
#include <QByteArray>
#include <vector>

namespace testing_support {

// A TIFF's bytes in either byte order, directory entries of one value each.
struct TiffBytes {
  explicit TiffBytes(bool bigEndian) : big(bigEndian), out(bigEndian ? QByteArray("MM\0*", 4) : QByteArray("II*\0", 4)) {}
  void u16(quint16 v) {
    if (big)
      out.append(char(v >> 8)).append(char(v & 0xff));
    else
      out.append(char(v & 0xff)).append(char(v >> 8));
  }
  void u32(quint32 v) {
    if (big) {
      u16(quint16(v >> 16));
      u16(quint16(v & 0xffff));
    } else {
      u16(quint16(v & 0xffff));
      u16(quint16(v >> 16));
    }
  }
  // Short values sit in the high half of the 4-byte value field on big-endian files.
  void entry(quint16 tag, quint16 type, quint32 value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(quint16(value));
      u16(0);
    } else {
      u32(value);
    }
  }
  const bool big;
  QByteArray out;
};

// A raster of one grey sample a pixel as mapping programs write it: one uncompressed strip, in
// either byte order, each sample `sampleBits` wide and of the given sample format (1 unsigned,
// 2 signed, 3 floating point); `put` writes one sample's bits.
template <typename Sample, typename Put>
QByteArray greyRasterTiff(const std::vector<Sample>& samples, int w, int h, bool bigEndian, int format, Put put) {
  TiffBytes t(bigEndian);
  const int entries = 10;
  const quint32 bytes = quint32(sizeof(Sample));
  t.u32(8);
  t.u16(entries);
  t.entry(256, 4, quint32(w));
  t.entry(257, 4, quint32(h));
  t.entry(258, 3, bytes * 8);
  t.entry(259, 3, 1);
  t.entry(262, 3, 1);  // black is the least value
  t.entry(273, 4, 8 + 2 + 12 * entries + 4);
  t.entry(277, 3, 1);
  t.entry(278, 4, quint32(h));
  t.entry(279, 4, quint32(samples.size()) * bytes);
  t.entry(339, 3, quint32(format));
  t.u32(0);
  for (const Sample& s : samples) put(t, s);
  return t.out;
}

// A TIFF of `pages` directories, little- or big-endian, every page a 4 by 4 grey picture that
// shares one strip of pixels; `loopTo` >= 0 makes the last directory point back at that one.
inline QByteArray pagedTiff(int pages, bool bigEndian = false, int loopTo = -1) {
  TiffBytes t(bigEndian);
  t.u32(8 + 16);
  t.out.append(QByteArray(16, char(120)));  // the shared strip
  constexpr int kDirectory = 2 + 9 * 12 + 4;
  for (int p = 0; p < pages; ++p) {
    t.u16(9);
    t.entry(256, 3, 4);
    t.entry(257, 3, 4);
    t.entry(258, 3, 8);
    t.entry(259, 3, 1);
    t.entry(262, 3, 1);
    t.entry(273, 4, 8);
    t.entry(277, 3, 1);
    t.entry(278, 3, 4);
    t.entry(279, 4, 16);
    const bool last = p + 1 == pages;
    t.u32(last ? (loopTo >= 0 ? quint32(24 + loopTo * kDirectory) : 0) : quint32(t.out.size() + 4));
  }
  return t.out;
}

}  // namespace testing_support
