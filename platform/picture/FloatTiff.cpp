// TIFF pictures of floating-point samples: Qt's reader takes some kinds (colour) and refuses
// others (grey), so those it refuses go to the helper, which reads them with libtiff and scales
// them to 8 bits a channel.
#include <QByteArray>
#include <QImage>

#include "platform/picture/Codecs.h"
#include "platform/picture/InHelper.h"

namespace picture::codecs {
namespace {

class Reader {
 public:
  explicit Reader(const QByteArray& b) : b_(b), little_(b.startsWith("II")) {}
  quint32 at(qint64 offset, int size) const {
    if (offset < 0 || offset + size > b_.size()) return 0;
    quint32 v = 0;
    for (int i = 0; i < size; ++i) v |= quint32(uchar(b_[offset + (little_ ? i : size - 1 - i)])) << (8 * i);
    return v;
  }

 private:
  const QByteArray& b_;
  const bool little_;
};

}  // namespace

bool isFloatTiff(const QByteArray& bytes) {
  if (!bytes.startsWith(QByteArray("II*\0", 4)) && !bytes.startsWith(QByteArray("MM\0*", 4))) return false;
  const Reader r(bytes);
  const qint64 directory = r.at(4, 4);
  const int entries = int(r.at(directory, 2));
  for (int i = 0; i < entries; ++i) {
    const qint64 entry = directory + 2 + qint64(i) * 12;
    if (r.at(entry, 2) != 339) continue;  // SampleFormat, one short a sample
    const quint32 count = r.at(entry + 4, 4);
    const qint64 values = count <= 2 ? entry + 8 : r.at(entry + 8, 4);
    return r.at(values, 2) == 3;  // IEEE floating point
  }
  return false;
}

QImage decodeFloatTiff(const QByteArray& bytes, QString* error) {
  return decodeInHelper(bytes,
                        {QStringLiteral("floattiff"), QStringLiteral("tif"),
                         QStringLiteral("floating-point TIFF picture"), true},
                        error);
}

}  // namespace picture::codecs
