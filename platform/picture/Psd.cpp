// Photoshop pictures: the flattened composite that every PSD file carries after its layers,
// 8 or 16 bits a channel, in RGB, grey or indexed colour, raw or PackBits-coded.
#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

int be16(const QByteArray& b, qsizetype at) {
  return at + 1 < b.size() ? (uint8_t(b[at]) << 8) | uint8_t(b[at + 1]) : 0;
}
uint32_t be32(const QByteArray& b, qsizetype at) { return (uint32_t(be16(b, at)) << 16) | uint32_t(be16(b, at + 2)); }

// Unpacks one PackBits row of `n` bytes from `at`; false when the data runs out.
bool unpackRow(const QByteArray& b, qsizetype& at, qsizetype end, uint8_t* out, qsizetype n) {
  qsizetype i = 0;
  while (i < n) {
    if (at >= end) return false;
    const int c = int8_t(b[at++]);
    if (c >= 0) {
      const qsizetype run = c + 1;
      if (at + run > end) return false;
      for (qsizetype k = 0; k < run && i < n; ++k) out[i++] = uint8_t(b[at + k]);
      at += run;
    } else if (c != -128) {
      if (at >= end) return false;
      const uint8_t v = uint8_t(b[at++]);
      for (int k = 0; k < 1 - c && i < n; ++k) out[i++] = v;
    }
  }
  return true;
}

}  // namespace

bool isPsd(const QByteArray& b) { return b.startsWith("8BPS"); }

QImage decodePsd(const QByteArray& b, QString* error) {
  auto fail = [&](const char* text) {
    if (error) *error = QString::fromLatin1(text);
    return QImage();
  };
  if (!isPsd(b) || be16(b, 4) != 1) return fail("Not a PSD picture this program can read");
  const int channels = be16(b, 12), depth = be16(b, 22), mode = be16(b, 24);
  const qint64 h = be32(b, 14), w = be32(b, 18);
  if (!sizeAllowed(w, h)) return fail("The PSD picture is empty or too large");
  if ((depth != 8 && depth != 16) || channels < 1 || channels > 56 || (mode != 1 && mode != 2 && mode != 3) ||
      (mode == 3 && channels < 3))
    return fail("This kind of PSD picture cannot be shown");
  qsizetype at = 26;
  const uint32_t paletteSize = be32(b, at);
  const qsizetype paletteAt = at + 4;
  at += 4 + qsizetype(paletteSize);
  at += 4 + qsizetype(be32(b, at));  // image resources
  at += 4 + qsizetype(be32(b, at));  // layers and masks
  if (at + 2 > b.size() || (mode == 2 && paletteSize < 768)) return fail("The PSD picture is damaged");
  const int compression = be16(b, at);
  at += 2;
  const int used = mode == 3 ? std::min(channels, 4) : std::min(channels, 2);  // colour (+ alpha)
  const qsizetype rowBytes = w * (depth / 8);
  const qsizetype planeBytes = rowBytes * h;
  // The data must be there before the planes are made: raw planes in full, and for PackBits
  // the row lengths and enough coded bytes to fill every row (a run codes 128 bytes at most).
  std::vector<uint32_t> rowLengths;
  if (compression == 0) {
    if (at + planeBytes * used > b.size()) return fail("The PSD picture is cut short");
  } else if (compression == 1) {
    if (at + 2 * h * channels > b.size()) return fail("The PSD picture is cut short");
    rowLengths.resize(size_t(h * used));
    qsizetype coded = 0;
    for (qint64 i = 0; i < h * used; ++i) {
      rowLengths[size_t(i)] = uint32_t(be16(b, at + 2 * i));
      if (qsizetype(rowLengths[size_t(i)]) * 128 < rowBytes) return fail("The PSD picture is damaged");
      coded += rowLengths[size_t(i)];
    }
    at += 2 * h * channels;
    if (at + coded > b.size()) return fail("The PSD picture is cut short");
  } else {
    return fail("This kind of PSD picture cannot be shown");
  }
  std::vector<std::vector<uint8_t>> planes(used, std::vector<uint8_t>(size_t(planeBytes)));
  if (compression == 0) {
    for (int c = 0; c < used; ++c) memcpy(planes[c].data(), b.constData() + at + planeBytes * c, size_t(planeBytes));
  } else {
    for (int c = 0; c < used; ++c)
      for (qint64 y = 0; y < h; ++y) {
        const qsizetype end = at + rowLengths[size_t(c * h + y)];
        qsizetype pos = at;
        if (!unpackRow(b, pos, end, planes[c].data() + rowBytes * y, rowBytes)) return fail("The PSD picture is damaged");
        at = end;
      }
  }
  const bool alpha = (mode == 3 && used == 4) || (mode != 3 && used == 2);
  QImage out(int(w), int(h), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int step = depth / 8;  // 16-bit samples: the high byte
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      auto s = [&](int c) { return planes[c][size_t(rowBytes * y + x * step)]; };
      const int a = alpha ? s(used - 1) : 255;
      if (mode == 3) {
        row[x] = qRgba(s(0), s(1), s(2), a);
      } else if (mode == 1) {
        row[x] = qRgba(s(0), s(0), s(0), a);
      } else {
        const int i = s(0);
        row[x] = qRgba(uint8_t(b[paletteAt + i]), uint8_t(b[paletteAt + 256 + i]), uint8_t(b[paletteAt + 512 + i]), a);
      }
    }
  }
  return out;
}

}  // namespace picture::codecs
