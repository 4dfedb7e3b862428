#pragma once
// Writing the fields of binary headers made by tests: big-endian appended, little-endian set in
// place.
#include <QByteArray>
#include <cstdint>

namespace test_bytes {

inline void be16(QByteArray& b, int v) {
  b += char(v >> 8);
  b += char(v);
}
inline void be32(QByteArray& b, uint32_t v) {
  be16(b, int(v >> 16));
  be16(b, int(v & 0xffff));
}
inline void le16(QByteArray& b, int at, int v) {
  b[at] = char(v);
  b[at + 1] = char(v >> 8);
}
inline void le32(QByteArray& b, int at, uint32_t v) {
  le16(b, at, int(v & 0xffff));
  le16(b, at + 2, int(v >> 16));
}

}  // namespace test_bytes
