// A PNG checked from its bytes, as far as a decoder would go, so that a damaged one is known
// before libpng is given it (libpng prints a line for every damaged file).
#include <zlib.h>

#include <QtEndian>
#include <array>
#include <vector>

#include "platform/picture/Icons.h"
#include "platform/picture/Picture.h"

namespace picture::icons {
namespace {

quint32 be32(const uchar* p) { return qFromBigEndian<quint32>(p); }

struct Header {
  quint32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  int channels() const {
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    return colourType < 7 ? kChannels[colourType] : 0;
  }
  bool sound() const {
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu || interlace > 1) return false;
    switch (colourType) {
      case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
      case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
      case 2: case 4: case 6: return depth == 8 || depth == 16;
      default: return false;
    }
  }
  // Bytes of one row of `columns` pixels, without its filter byte.
  quint64 rowBytes(quint64 columns) const { return (columns * quint64(depth) * quint64(channels()) + 7) / 8; }
};

// The rows of the picture as stored: one pass, or the seven of the interlaced order, each row
// led by its filter byte; {columns, rows} for each pass that has pixels.
std::vector<std::pair<quint64, quint64>> passes(const Header& h) {
  if (h.interlace == 0) return {{h.width, h.height}};
  static constexpr std::array<int, 7> x0{0, 4, 0, 2, 0, 1, 0}, dx{8, 8, 4, 4, 2, 2, 1}, y0{0, 0, 4, 0, 2, 0, 1},
      dy{8, 8, 8, 4, 4, 2, 2};
  std::vector<std::pair<quint64, quint64>> out;
  for (int p = 0; p < 7; ++p) {
    const quint64 columns = h.width > quint32(x0[p]) ? (h.width - x0[p] + dx[p] - 1) / dx[p] : 0;
    const quint64 rows = h.height > quint32(y0[p]) ? (h.height - y0[p] + dy[p] - 1) / dy[p] : 0;
    if (columns && rows) out.push_back({columns, rows});
  }
  return out;
}

// Inflates the image data and checks that it holds every row, each with a known filter.
bool dataHoldsTheRows(const QByteArray& compressed, const Header& h) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  z.avail_in = uInt(compressed.size());
  bool whole = true;
  std::vector<uchar> row;
  for (const auto& [columns, rows] : passes(h)) {
    row.resize(size_t(h.rowBytes(columns) + 1));
    for (quint64 r = 0; r < rows && whole; ++r) {
      z.next_out = row.data();
      z.avail_out = uInt(row.size());
      while (z.avail_out > 0) {
        // Anything but progress (the data ended, or is damaged) leaves the row short.
        const int status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK) break;
      }
      if (z.avail_out > 0) whole = false;
      if (whole && row[0] > 4) whole = false;
    }
    if (!whole) break;
  }
  inflateEnd(&z);
  return whole;
}

}  // namespace

bool pngIsWhole(const QByteArray& png) {
  if (!png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8))) return false;
  const auto* b = reinterpret_cast<const uchar*>(png.constData());
  const qint64 size = png.size();
  qint64 at = 8;
  Header h;
  bool header = false, palette = false, ended = false;
  QByteArray data;
  while (!ended) {
    if (size - at < 12) return false;
    const quint32 length = be32(b + at);
    if (length > 0x7fffffffu || quint64(size - at - 12) < length) return false;
    const QByteArray type = png.mid(at + 4, 4);
    const uchar* body = b + at + 8;
    const bool critical = (type[0] & 0x20) == 0;
    if (critical && crc32(crc32(0, nullptr, 0), b + at + 4, length + 4) != be32(body + length)) return false;
    if (!header && type != "IHDR") return false;
    if (type == "IHDR") {
      if (header || length != 13 || body[10] != 0 || body[11] != 0) return false;
      h = {be32(body), be32(body + 4), body[8], body[9], body[12]};
      if (!h.sound() || !sizeAllowed(h.width, h.height)) return false;
      header = true;
    } else if (type == "PLTE") {
      palette = length > 0 && length % 3 == 0 && length / 3 <= 256;
      if (!palette) return false;
    } else if (type == "IDAT") {
      if (h.colourType == 3 && !palette) return false;
      data.append(reinterpret_cast<const char*>(body), qsizetype(length));
    } else if (type == "IEND") {
      ended = true;
    } else if (critical) {
      return false;  // a chunk no decoder knows and none may skip
    }
    at += 12 + qint64(length);
  }
  return !data.isEmpty() && dataHoldsTheRows(data, h);
}

}  // namespace picture::icons
