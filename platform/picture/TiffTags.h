#pragma once
// The first directory's fields of a classic TIFF, in either byte order, read from a file or
// from memory without reading the rest.
#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <memory>

namespace picture::tiff {

inline bool isTiff(const QByteArray& head) {
  return head.startsWith(QByteArray("II*\0", 4)) || head.startsWith(QByteArray("MM\0*", 4));
}

// Reads a seekable device, which it leaves where it found it, or bytes in memory.
class Tags {
 public:
  explicit Tags(QIODevice* device) : device_(device) { begin(); }
  explicit Tags(const QByteArray& bytes) : own_(std::make_unique<QBuffer>()), device_(own_.get()) {
    own_->setData(bytes);  // shared, not copied
    own_->open(QIODevice::ReadOnly);
    begin();
  }
  ~Tags() { device_->seek(start_); }
  Tags(const Tags&) = delete;
  Tags& operator=(const Tags&) = delete;

  // 0 past the end.
  quint32 at(qint64 offset, int size) const {
    if (offset < 0 || !device_->seek(start_ + offset)) return 0;
    const QByteArray b = device_->read(size);
    if (b.size() != size) return 0;
    quint32 v = 0;
    for (int i = 0; i < size; ++i) v |= quint32(uchar(b[little_ ? i : size - 1 - i])) << (8 * i);
    return v;
  }

  // The first value of a field of shorts (or longs) in the first directory; fallback when the
  // field is missing, as TIFF's defaults are.
  quint32 first(int tag, quint32 fallback) const {
    int size = 0;
    const qint64 values = firstValueAt(tag, &size);
    return values < 0 ? fallback : at(values, size);
  }

  // Where the first value of a field of the first directory stands, from the start of the
  // TIFF, and its size in bytes; -1 when the field is missing.
  qint64 firstValueAt(int tag, int* size) const {
    const qint64 directory = at(4, 4);
    const int entries = int(at(directory, 2));
    for (int i = 0; i < entries; ++i) {
      const qint64 entry = directory + 2 + qint64(i) * 12;
      if (int(at(entry, 2)) != tag) continue;
      const int type = int(at(entry + 2, 2));
      *size = type == 4 ? 4 : 2;
      const quint32 count = at(entry + 4, 4);
      return quint64(count) * quint64(*size) <= 4 ? entry + 8 : at(entry + 8, 4);
    }
    return -1;
  }

 private:
  void begin() {
    start_ = device_->pos();
    little_ = device_->peek(2) == "II";
  }

  std::unique_ptr<QBuffer> own_;
  QIODevice* device_;
  qint64 start_ = 0;
  bool little_ = true;
};

// Field numbers used here.
constexpr int kBitsPerSample = 258, kPhotometric = 262, kSamplesPerPixel = 277, kExtraSamples = 338, kSampleFormat = 339;
constexpr int kSignedInteger = 2, kFloatingPoint = 3;
constexpr int kUnspecifiedExtra = 0, kUnassociatedAlpha = 2;
constexpr int kRgb = 2;

}  // namespace picture::tiff
