// GIF 89a writer: Qt picks the palette (up to 256 colours, dithered); we write the LZW stream.
#include <QPainter>
#include <unordered_map>

#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"

namespace picture::codecs {
namespace {

using namespace bytes;

// Packs codes of varying width into bytes, lowest bit first, and cuts the bytes into sub-blocks
// led by their length. Leftover bits wait in acc_ and whole bytes in block_, so the stream is
// complete only after finish().
class BitWriter {
 public:
  explicit BitWriter(QByteArray& out) : out_(out) {}
  void code(uint32_t code, int width) {
    // At most 7 bits wait here between calls, so a 12-bit code fills at most 19 of the 32.
    acc_ |= code << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      byte(acc_ & 0xff);
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  void finish() {
    if (bits_ > 0) byte(acc_ & 0xff);
    acc_ = 0;
    bits_ = 0;
    flushBlock();
    put8(out_, 0);  // block terminator
  }

 private:
  void byte(uint32_t b) {
    block_.append(char(b));
    if (block_.size() == 255) flushBlock();
  }
  void flushBlock() {
    // An empty block would write a length of 0, which readers take as the end of the data.
    if (block_.isEmpty()) return;
    put8(out_, int(block_.size()));
    out_ += block_;
    block_.clear();
  }
  QByteArray& out_;
  QByteArray block_;
  uint32_t acc_ = 0;
  int bits_ = 0;
};

void lzw(QByteArray& out, const QImage& indexed, int minCodeSize) {
  put8(out, minCodeSize);
  BitWriter bw(out);
  const uint32_t clear = 1u << minCodeSize, eoi = clear + 1;
  int width = minCodeSize + 1;
  uint32_t last = eoi;  // the newest code in the table
  std::unordered_map<uint32_t, uint32_t> table;
  table.reserve(8192);
  bw.code(clear, width);
  int32_t current = -1;
  for (int y = 0; y < indexed.height(); ++y) {
    const uint8_t* row = indexed.constScanLine(y);
    for (int x = 0; x < indexed.width(); ++x) {
      const uint32_t c = row[x];
      if (current < 0) {
        current = int32_t(c);
        continue;
      }
      // Codes stay below 4096 and pixels below 256, so each pair has its own key: code 5 then
      // pixel 3 gives 0x503.
      const uint32_t key = (uint32_t(current) << 8) | c;
      auto it = table.find(key);
      if (it != table.end()) {
        current = int32_t(it->second);
        continue;
      }
      bw.code(uint32_t(current), width);
      table.emplace(key, ++last);
      // The next code sent may be the one just added, so the width grows as soon as that needs
      // another bit: with minCodeSize 2, adding code 8 moves from 3 bits to 4.
      if (last >= (1u << width)) ++width;
      // GIF codes end at 12 bits, so the table starts afresh before a 13th is needed.
      if (last == 4095) {
        bw.code(clear, width);
        table.clear();
        width = minCodeSize + 1;
        last = eoi;
      }
      current = int32_t(c);
    }
  }
  if (current >= 0) bw.code(uint32_t(current), width);
  bw.code(clear, width);
  bw.code(eoi, minCodeSize + 1);
  bw.finish();
}

}  // namespace

QByteArray encodeGif(const QImage& image) {
  const bool alpha = image.hasAlphaChannel();
  // Colours are chosen from the picture over white; see-through pixels get their own index
  // when the palette has room for it.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, image);
  }
  QImage indexed = flat.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
  QList<QRgb> colours = indexed.colorTable();
  int transparent = -1;
  if (alpha && colours.size() < 256) {
    transparent = int(colours.size());
    // Only this list gains the entry, not the table inside indexed; the palette below is written
    // from the list.
    colours << qRgba(0, 0, 0, 0);
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    // GIF pixels are either clear or opaque: alpha 127 becomes clear, 128 keeps its colour blended
    // over white.
    for (int y = 0; y < a.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(a.constScanLine(y));
      uint8_t* dst = indexed.scanLine(y);
      for (int x = 0; x < a.width(); ++x)
        if (qAlpha(src[x]) < 128) dst[x] = uint8_t(transparent);
    }
  }
  // The palette's size must be a power of two: 5 colours take 3 bits, and the 3 spare entries are
  // written black.
  int bits = 1;
  while ((1 << bits) < colours.size()) ++bits;
  QByteArray out("GIF89a");
  put16(out, image.width());
  put16(out, image.height());
  put8(out, 0x80 | (7 << 4) | (bits - 1));  // global colour table of 2^bits entries
  put8(out, 0);
  put8(out, 0);
  for (int i = 0; i < (1 << bits); ++i) {
    const QRgb c = i < colours.size() ? colours[i] : 0;
    put8(out, qRed(c));
    put8(out, qGreen(c));
    put8(out, qBlue(c));
  }
  if (transparent >= 0) {
    // Flag 1 says the transparent index counts; this block must come before the image it applies
    // to.
    for (int v : {0x21, 0xf9, 4, 1, 0, 0, transparent, 0}) put8(out, v);
  }
  put8(out, 0x2c);
  for (int v : {0, 0, image.width(), image.height()}) put16(out, v);
  put8(out, 0);
  // GIF's LZW starts at no less than 2 bits, even for a two-colour palette.
  lzw(out, indexed, std::max(2, bits));
  put8(out, 0x3b);
  return out;
}

}  // namespace picture::codecs
