#include "platform/picture/Count.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>

namespace picture {
namespace {

// Reads numbers of either byte order at any place of an open file; 0 past its end.
class Fields {
 public:
  Fields(QFile& file, bool littleEndian) : file_(file), little_(littleEndian) {}
  bool ok() const { return ok_; }
  quint64 at(qint64 offset, int size) {
    uchar b[8] = {};
    if (offset < 0 || !file_.seek(offset) || file_.read(reinterpret_cast<char*>(b), size) != size) {
      ok_ = false;
      return 0;
    }
    quint64 v = 0;
    for (int i = 0; i < size; ++i) v |= quint64(b[little_ ? i : size - 1 - i]) << (8 * i);
    return v;
  }

 private:
  QFile& file_;
  const bool little_;
  bool ok_ = true;
};

PictureCount bounded(qint64 counted, bool more, int bound, const char* unit = "pictures") {
  if (counted > bound) return {bound, true, unit};
  return {int(std::max<qint64>(1, counted)), more, unit};
}

// A TIFF's pages are a chain of directories, each ending with the place of the next (0 ends
// it). A BigTIFF file has 8-byte counts and places.
PictureCount countTiffPages(QFile& file, int bound) {
  const QByteArray head = file.peek(16);
  Fields f(file, head.startsWith("II"));
  const int version = int(f.at(2, 2));
  const bool big = version == 43;
  const int placeSize = big ? 8 : 4, countSize = big ? 8 : 2, entrySize = big ? 20 : 12;
  quint64 next = f.at(big ? 8 : 4, placeSize);
  QSet<quint64> seen;
  qint64 pages = 0;
  while (next != 0 && f.ok() && !seen.contains(next)) {
    if (pages == bound) return {bound, true, "pages"};
    seen.insert(next);
    const quint64 entries = f.at(qint64(next), countSize);
    if (!f.ok() || entries > quint64(file.size())) break;
    // A page counts once its whole directory is there.
    next = f.at(qint64(next + countSize + entries * entrySize), placeSize);
    if (!f.ok()) break;
    ++pages;
  }
  return bounded(pages, false, bound, "pages");
}

// A GIF is a run of blocks: each picture is an image descriptor with its data in sub-blocks.
PictureCount countGifFrames(QFile& file, int bound) {
  const auto skipSubBlocks = [&file] {
    char size = 0;
    while (file.getChar(&size) && size != 0)
      if (!file.seek(file.pos() + uchar(size))) return false;
    return size == 0;
  };
  const auto skipColourTable = [&file](uchar flags) {
    return !(flags & 0x80) || file.seek(file.pos() + 3 * (qint64(2) << (flags & 7)));
  };
  QByteArray screen = file.read(13);
  if (screen.size() < 13 || !skipColourTable(uchar(screen[10]))) return {1, false};
  qint64 frames = 0;
  char block = 0;
  while (file.getChar(&block)) {
    if (uchar(block) == 0x2C) {
      if (frames == bound) return {bound, true, "frames"};
      ++frames;
      const QByteArray descriptor = file.read(9);
      char codeSize = 0;
      if (descriptor.size() < 9 || !skipColourTable(uchar(descriptor[8])) || !file.getChar(&codeSize) ||
          !skipSubBlocks())
        break;
    } else if (uchar(block) == 0x21) {
      char label = 0;
      if (!file.getChar(&label) || !skipSubBlocks()) break;
    } else {
      break;  // the trailer, or damage
    }
  }
  return bounded(frames, false, bound, "frames");
}

// An animated PNG says how many frames it holds in its animation control chunk, which comes
// before the picture data.
PictureCount countPngFrames(QFile& file, int bound) {
  Fields f(file, false);
  qint64 at = 8;
  for (int chunks = 0; chunks < 10000 && f.ok(); ++chunks) {
    const quint64 length = f.at(at, 4);
    const quint64 type = f.at(at + 4, 4);
    if (!f.ok() || type == 0x49444154 /* IDAT */) break;
    if (type == 0x6163544C /* acTL */) {
      const quint64 frames = f.at(at + 8, 4);
      return f.ok() ? bounded(qint64(frames), false, bound, "frames") : PictureCount{1, false};
    }
    at += 12 + qint64(length);
  }
  return {1, false};
}

}  // namespace

PictureCount countPictures(const QString& path, int bound) {
  if (!QFileInfo(path).isFile()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {1, false};
  const QByteArray head = file.peek(8);
  if (head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4)) ||
      head.startsWith(QByteArray("II+\0", 4)) || head.startsWith(QByteArray("MM\0+", 4)))
    return countTiffPages(file, bound);
  if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return countGifFrames(file, bound);
  if (head.startsWith("\x89PNG\r\n\x1a\n")) return countPngFrames(file, bound);
  // The rest (the sizes of an icon) keep their count in one small directory.
  file.close();
  QImageReader reader(path);
  reader.setDecideFormatFromContent(true);
  return bounded(reader.imageCount(), false, bound);
}

}  // namespace picture
