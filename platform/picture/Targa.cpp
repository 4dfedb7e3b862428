// Targa reading: every kind the format's standard names (colour-mapped, true-colour and grey,
// each raw or run-length), since Qt's own reader takes only raw true-colour files. The file has
// no signature, so every field is checked before it is trusted, and the runs are decoded
// against the picture's own size: a run that claims more pixels than are left ends the picture.
// Grey pictures come in 8 bits, or 16 with alpha.
#include <cstring>
#include <vector>

#include "platform/picture/Codecs.h"
#include "platform/picture/Picture.h"

namespace picture::codecs {
namespace {

enum Kind { Mapped = 1, TrueColour = 2, Grey = 3 };

struct Header {
  int idLength = 0, mapType = 0, type = 0;
  int mapFirst = 0, mapLength = 0, mapEntryBits = 0;
  int width = 0, height = 0, depth = 0, descriptor = 0;
  Kind kind() const { return Kind(type & 3); }
  bool runLength() const { return type & 8; }
  int alphaBits() const { return descriptor & 0x0f; }
};

int u16(const uchar* p) { return p[0] | (p[1] << 8); }

// Five bits a channel scaled so that 31 is 255, rounded down as ImageMagick does, so both
// readers show the same pixels.
int fiveToEight(int v) { return v * 255 / 31; }

// A 15- or 16-bit pixel (or colour map entry): ARRRRRGG GGGBBBBB, little-endian. The top bit
// is the pixel's attribute: transparency only when the header says the pixels carry one.
QRgb fromSixteen(const uchar* p, bool alpha) {
  const int v = u16(p);
  return qRgba(fiveToEight((v >> 10) & 31), fiveToEight((v >> 5) & 31), fiveToEight(v & 31),
               alpha && !(v & 0x8000) ? 0 : 255);
}

QRgb fromBits(const uchar* p, int bits, bool alpha) {
  switch (bits) {
    case 8:
      return qRgb(p[0], p[0], p[0]);
    case 15:
    case 16:
      return fromSixteen(p, alpha && bits == 16);
    case 24:
      return qRgb(p[2], p[1], p[0]);
    default:
      return qRgba(p[2], p[1], p[0], alpha ? p[3] : 255);
  }
}

int bytesOf(int bits) { return (bits + 7) / 8; }

// A grey pixel of 16 bits is a grey byte and an alpha byte (as GIMP writes grey with alpha);
// the alpha counts only when the header says the pixels carry one.
QRgb fromGrey(const uchar* p, int bits, bool alpha) {
  return qRgba(p[0], p[0], p[0], bits == 16 && alpha ? p[1] : 255);
}

// Which kinds and depths are read; an empty text when the header describes one of them.
QString unsupported(const Header& h) {
  const QString kind = QStringLiteral("This kind of Targa picture is not supported");
  if (h.mapType > 1) return kind;
  switch (h.type) {
    case 1:
    case 9:
      if (h.mapType != 1 || (h.depth != 8 && h.depth != 16)) return kind;
      if (h.mapEntryBits != 15 && h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)
        return QStringLiteral("The Targa colour map has entries of an unknown size");
      if (h.mapLength == 0) return QStringLiteral("The Targa colour map is empty");
      return {};
    case 2:
    case 10:
      return h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32 ? QString() : kind;
    case 3:
    case 11:
      return h.depth == 8 || h.depth == 16 ? QString() : kind;
    default:
      return kind;
  }
}

// The pixels one after the other, raw or from runs, each pixelBytes long.
class PixelStream {
 public:
  PixelStream(const uchar* at, const uchar* end, int pixelBytes, bool runs)
      : p_(at), end_(end), size_(pixelBytes), runs_(runs) {}

  // The next pixel's bytes, or nullptr when the data ends first.
  const uchar* next() {
    if (!runs_) return take();
    if (left_ == 0) {
      if (p_ >= end_) return nullptr;
      const int packet = *p_++;
      left_ = (packet & 0x7f) + 1;
      repeat_ = packet & 0x80;
      if (repeat_ && !(current_ = take())) return nullptr;
    }
    --left_;
    return repeat_ ? current_ : take();
  }

 private:
  const uchar* take() {
    if (end_ - p_ < size_) return nullptr;
    const uchar* at = p_;
    p_ += size_;
    return at;
  }

  const uchar* p_;
  const uchar* end_;
  const int size_;
  const bool runs_;
  int left_ = 0;
  bool repeat_ = false;
  const uchar* current_ = nullptr;
};

}  // namespace

QImage decodeTga(const QByteArray& bytes, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return QImage();
  };
  if (bytes.size() < 18) return fail(QStringLiteral("The Targa header is cut off"));
  const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
  const uchar* end = b + bytes.size();
  Header h;
  h.idLength = b[0];
  h.mapType = b[1];
  h.type = b[2];
  h.mapFirst = u16(b + 3);
  h.mapLength = u16(b + 5);
  h.mapEntryBits = b[7];
  h.width = u16(b + 12);
  h.height = u16(b + 14);
  h.depth = b[16];
  h.descriptor = b[17];
  if (const QString why = unsupported(h); !why.isEmpty()) return fail(why);
  if (const QString refusal = sizeRefusal(h.width, h.height); !refusal.isEmpty()) return fail(refusal);

  // A colour map may come with any kind; only a colour-mapped picture uses it.
  const qint64 mapBytes = h.mapType == 1 ? qint64(h.mapLength) * bytesOf(h.mapEntryBits) : 0;
  const qint64 start = 18 + h.idLength + mapBytes;
  if (bytes.size() < start) return fail(QStringLiteral("The Targa colour map is cut off"));
  const bool alpha = h.alphaBits() != 0;
  std::vector<QRgb> map;
  if (h.kind() == Mapped) {
    const uchar* entry = b + 18 + h.idLength;
    map.reserve(h.mapLength);
    // The attribute bit of a 16-bit entry is not taken for transparency (other readers show
    // such maps opaque); a 32-bit entry's alpha is.
    for (int i = 0; i < h.mapLength; ++i, entry += bytesOf(h.mapEntryBits))
      map.push_back(fromBits(entry, h.mapEntryBits, alpha && h.mapEntryBits == 32));
  }
  const auto colourOf = [&](const uchar* p) -> QRgb {
    if (h.kind() == Grey) return fromGrey(p, h.depth, alpha);
    if (h.kind() != Mapped) return fromBits(p, h.depth, alpha);
    // Indices count from the map's first entry; one the map lacks is shown black.
    const int index = (h.depth == 16 ? u16(p) : p[0]) - h.mapFirst;
    return index >= 0 && index < int(map.size()) ? map[size_t(index)] : qRgb(0, 0, 0);
  };

  const int colourBits = h.kind() == Mapped ? h.mapEntryBits : h.depth;
  const bool hasAlpha = alpha && (colourBits == 32 || (colourBits == 16 && h.kind() != Mapped));
  QImage image(h.width, h.height, hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return fail(QStringLiteral("The picture is too large"));
  // Rows are stored from the bottom unless the origin is at the top; from the right when the
  // origin is on the right.
  const bool fromTop = h.descriptor & 0x20, fromRight = h.descriptor & 0x10;
  PixelStream pixels(b + start, end, bytesOf(h.depth), h.runLength());
  for (int row = 0; row < h.height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(fromTop ? row : h.height - 1 - row));
    for (int col = 0; col < h.width; ++col) {
      const uchar* p = pixels.next();
      if (!p) return fail(QStringLiteral("The picture data is cut off"));
      line[fromRight ? h.width - 1 - col : col] = colourOf(p);
    }
  }
  return image;
}

}  // namespace picture::codecs
