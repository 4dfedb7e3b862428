#pragma once
// PNG files put together chunk by chunk, laid out as other writers lay them out (the PNG suite,
// libpng): a header, the chunks given, the rows in one data chunk (each row filtered with "none"),
// the end. So a test can make the kinds and chunks Qt's own writer never makes.
#include <QByteArray>
#include <QList>
#include <QtEndian>

namespace testing_support {

inline quint32 pngCrc(const QByteArray& bytes) {
  quint32 crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= uchar(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline QByteArray bigEndian32(quint32 v) {
  QByteArray out(4, '\0');
  qToBigEndian(v, out.data());
  return out;
}

inline QByteArray bigEndian16(quint16 v) {
  QByteArray out(2, '\0');
  qToBigEndian(v, out.data());
  return out;
}

inline QByteArray pngChunk(const QByteArray& type, const QByteArray& body) {
  const QByteArray typed = type + body;
  return bigEndian32(quint32(body.size())) + typed + bigEndian32(pngCrc(typed));
}

// rows: the samples of each row as stored (big-endian for 16 bits), without the filter byte.
inline QByteArray pngFile(int width, int height, int depth, int colourType, const QList<QByteArray>& rows,
                          const QList<QByteArray>& chunksBeforeData = {}) {
  QByteArray header = bigEndian32(quint32(width)) + bigEndian32(quint32(height));
  header += char(depth);
  header += char(colourType);
  header += QByteArray(3, '\0');  // deflate, adaptive filtering, not interlaced
  QByteArray raw;
  for (const QByteArray& row : rows) raw += '\0' + row;
  // qCompress gives a zlib stream behind four bytes of length.
  const QByteArray data = qCompress(raw).mid(4);
  QByteArray out("\x89PNG\r\n\x1a\n", 8);
  out += pngChunk("IHDR", header);
  for (const QByteArray& chunk : chunksBeforeData) out += chunk;
  out += pngChunk("IDAT", data);
  out += pngChunk("IEND", {});
  return out;
}

}  // namespace testing_support
