// Bitmaps under the info header of version 3 (56 bytes), which Photoshop writes for its 16- and
// 32-bit kinds: the bit masks, alpha's too, sit in the header itself, as in the later headers of
// 108 and 124 bytes, which Qt's reader takes. Qt refuses this size, so the file is read with its
// header widened to 108 bytes: the masks stay where they are, the colour space fields after them
// are left empty (none given), and the pixels move along with the header.
#include "platform/picture/Bytes.h"
#include "platform/picture/Codecs.h"

namespace picture::codecs {

namespace {
constexpr int kFileHeader = 14;
constexpr int kVersion4Header = 108;
}  // namespace

QByteArray withVersion4BitmapHeader(const QByteArray& bytes) {
  if (!bytes.startsWith("BM") || bytes.size() < kFileHeader + 4) return {};
  const int headerSize = int(bytes::get32(bytes, kFileHeader));
  if (headerSize != 56) return {};
  const qsizetype headerEnd = kFileHeader + headerSize;
  if (bytes.size() < headerEnd) return {};
  const int grown = kVersion4Header - headerSize;
  QByteArray out;
  out.reserve(bytes.size() + grown);
  out.append(bytes.left(headerEnd));
  out.append(grown, '\0');
  out.append(bytes.mid(headerEnd));
  const auto put32 = [&out](int at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff);
  };
  put32(kFileHeader, kVersion4Header);
  // The file's size and where its pixels start (when they lie after the header, as they must).
  put32(2, uint32_t(out.size()));
  const uint32_t pixels = bytes::get32(bytes, 10);
  if (pixels >= uint32_t(headerEnd)) put32(10, pixels + uint32_t(grown));
  return out;
}

}  // namespace picture::codecs
