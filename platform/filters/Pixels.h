#pragma once
// Scan-line helpers shared by the filters: 32-bit working copies, look-up tables, sampling.
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

namespace filters::px {

// A detached 32-bit copy to work on: RGB32 for opaque pictures, ARGB32 (not premultiplied,
// so colour maths see the real colour) when the picture has alpha.
QImage workCopy(const QImage& in);
// An empty picture of the same size and working format as `like`.
QImage blankLike(const QImage& like);

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int red(uint32_t p) { return (p >> 16) & 0xff; }
inline int green(uint32_t p) { return (p >> 8) & 0xff; }
inline int blue(uint32_t p) { return p & 0xff; }
inline uint32_t rgba(int r, int g, int b, uint32_t alphaOf) {
  return (alphaOf & 0xff000000u) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
// Rec. 601 luma in 0..255.
inline int luma(uint32_t p) { return (red(p) * 306 + green(p) * 601 + blue(p) * 117 + 512) >> 10; }

using Lut = std::array<uint8_t, 256>;
// Applies one table to each colour channel, alpha untouched.
void applyLut(QImage& img, const Lut& lut);

// The luma of every pixel, row by row.
std::vector<uint8_t> lumaPlane(const QImage& img);

// Bilinear sample at (x, y) in pixel-centre coordinates (pixel i covers i..i+1, centre i+0.5),
// edges clamped. A sample taken exactly at a pixel centre returns that pixel unchanged.
uint32_t sample(const QImage& src, double x, double y);

// Builds an output by mapping each output pixel centre to a source position.
// `map` gets the output centre (x + 0.5, y + 0.5) and writes the source position.
QImage remap(const QImage& in, const std::function<void(double, double, double&, double&)>& map);

// Mixes two pixels: k = 0 gives a, k = 256 gives b.
inline uint32_t mix(uint32_t a, uint32_t b, int k) {
  const uint32_t ik = 256 - k;
  const uint32_t rb = (((a & 0x00ff00ffu) * ik + (b & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
  const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * ik + ((b >> 8) & 0x00ff00ffu) * k)) & 0xff00ff00u;
  return rb | ag;
}

}  // namespace filters::px
