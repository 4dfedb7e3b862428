#pragma once
// Little-endian helpers for the binary picture formats.
#include <QByteArray>
#include <cstdint>

namespace picture::bytes {

inline void put8(QByteArray& b, int v) { b.append(char(v & 0xff)); }
inline void put16(QByteArray& b, int v) {
  put8(b, v);
  put8(b, v >> 8);
}
inline void put32(QByteArray& b, uint32_t v) {
  put16(b, int(v & 0xffff));
  put16(b, int(v >> 16));
}

// Reads past the end give 0; callers check sizes first where it matters.
inline int get8(const QByteArray& b, qsizetype at) {
  return at >= 0 && at < b.size() ? uint8_t(b[at]) : 0;
}
inline int get16(const QByteArray& b, qsizetype at) { return get8(b, at) | (get8(b, at + 1) << 8); }
inline int16_t gets16(const QByteArray& b, qsizetype at) { return int16_t(get16(b, at)); }
inline uint32_t get32(const QByteArray& b, qsizetype at) {
  return uint32_t(get16(b, at)) | (uint32_t(get16(b, at + 2)) << 16);
}

}  // namespace picture::bytes
