#pragma once
// Scan-line helpers shared by the filters: 32-bit working copies, look-up tables, sampling.
#include <QImage>
#include <array>
#include <cstdint>
#include <algorithm>
#include <cmath>
#include <vector>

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


// Mixes two pixels: k = 0 gives a, k = 256 gives b.
inline uint32_t mix(uint32_t a, uint32_t b, int k) {
  const uint32_t ik = 256 - k;
  const uint32_t rb = (((a & 0x00ff00ffu) * ik + (b & 0x00ff00ffu) * k) >> 8) & 0x00ff00ffu;
  const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * ik + ((b >> 8) & 0x00ff00ffu) * k)) & 0xff00ff00u;
  return rb | ag;
}

// Bilinear sampling at pixel-centre coordinates (pixel i covers i..i+1, centre i+0.5), edges
// clamped. A sample taken exactly at a pixel centre returns that pixel unchanged.
class Sampler {
 public:
  explicit Sampler(const QImage& src)
      : bits_(src.constBits()), stride_(src.bytesPerLine()), w_(src.width()), h_(src.height()) {}
  uint32_t at(double x, double y) const {
    x -= 0.5;
    y -= 0.5;
    const double fx = std::floor(x), fy = std::floor(y);
    const int kx = int((x - fx) * 256 + 0.5), ky = int((y - fy) * 256 + 0.5);
    const int ix = int(fx), iy = int(fy);
    const int x0 = std::clamp(ix, 0, w_ - 1), x1 = std::clamp(ix + 1, 0, w_ - 1);
    const int y0 = std::clamp(iy, 0, h_ - 1), y1 = std::clamp(iy + 1, 0, h_ - 1);
    const auto* r0 = reinterpret_cast<const uint32_t*>(bits_ + qsizetype(y0) * stride_);
    const auto* r1 = reinterpret_cast<const uint32_t*>(bits_ + qsizetype(y1) * stride_);
    if (kx == 0 && ky == 0) return r0[x0];
    return mix(mix(r0[x0], r0[x1], kx), mix(r1[x0], r1[x1], kx), ky);
  }

 private:
  const uchar* bits_;
  qsizetype stride_;
  int w_, h_;
};

// Builds an output by mapping each output pixel centre to a source position.
// `map(x, y, sx, sy)` gets the output centre (x + 0.5, y + 0.5) and writes the source position.
template <typename Map>
QImage remap(const QImage& in, Map map) {
  const QImage src = workCopy(in);
  QImage out = blankLike(src);
  const Sampler sampler(src);
  const int w = src.width(), h = src.height();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double sx = 0, sy = 0;
      map(x + 0.5, y + 0.5, sx, sy);
      row[x] = sampler.at(sx, sy);
    }
  }
  return out;
}

}  // namespace filters::px
