// Effects that change colours pixel by pixel: brightness and contrast, hue, inversion,
// grey, bands and the posterised cartoon look.
#include <cmath>
#include <numbers>

#include "platform/filters/Catalogue.h"
#include "platform/filters/Pixels.h"

namespace filters {
namespace {

using px::Lut;

// Brightness is an offset in 0..1 units, contrast a factor around mid-grey.
QImage contrast(const QImage& in, const QImage&, const Args& a) {
  const double brightness = a.num(0), factor = a.num(1);
  Lut lut;
  // Results are clamped before the narrowing cast, which would otherwise wrap bright values to
  // dark. With factor 0.5 and brightness 0, v = 100 gives 113.75 and is stored as 114.
  for (int v = 0; v < 256; ++v)
    lut[v] = uint8_t(px::clamp255(int(std::lround(((v / 255.0 - 0.5) * factor + 0.5 + brightness) * 255.0))));
  QImage out = px::workCopy(in);
  px::applyLut(out, lut);
  return out;
}

// Rotates colours about the grey axis by hue × 180 degrees, so greys and luminance stay put.
QImage hueAdjust(const QImage& in, const QImage&, const Args& a) {
  const double t = a.num(0) * std::numbers::pi;
  const double c = std::cos(t), s = std::sin(t), k = (1 - c) / 3.0, q = std::sqrt(1.0 / 3.0) * s;
  // Each row adds up to c + 3k = 1, which is why equal channels come out unchanged. At hue 1 the
  // diagonal is -1/3 and the other entries are 2/3, so pure red (255, 0, 0) becomes (-85, 170,
  // 170) and is clamped to (0, 170, 170).
  const double m[3][3] = {{c + k, k - q, k + q}, {k + q, c + k, k - q}, {k - q, k + q, c + k}};
  // Each product looked up: nine tables of 256 fixed-point values.
  int tab[3][3][256];
  // Entries carry 16 fraction bits and may be negative. No coefficient exceeds 1 in size, so the
  // sum of three entries fits an int easily.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int v = 0; v < 256; ++v) tab[i][j][v] = int(std::lround(m[i][j] * v * 65536.0));
  QImage out = px::workCopy(in);
  const int w = out.width();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const int r = px::red(p), g = px::green(p), b = px::blue(p);
      // Adding 32768, half a unit, turns the shift into rounding. The results can lie outside
      // 0..255, so they are clamped only when the pixel is packed.
      const int nr = (tab[0][0][r] + tab[0][1][g] + tab[0][2][b] + 32768) >> 16;
      const int ng = (tab[1][0][r] + tab[1][1][g] + tab[1][2][b] + 32768) >> 16;
      const int nb = (tab[2][0][r] + tab[2][1][g] + tab[2][2][b] + 32768) >> 16;
      row[x] = px::rgba(px::clamp255(nr), px::clamp255(ng), px::clamp255(nb), p);
    }
  }
  return out;
}

QImage invert(const QImage& in, const QImage&, const Args&) {
  QImage out = px::workCopy(in);
  const int w = out.width();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    // The XOR turns each colour byte v into 255 - v and leaves the alpha byte alone.
    for (int x = 0; x < w; ++x) row[x] ^= 0x00ffffffu;
  }
  return out;
}

QImage monochrome(const QImage& in, const QImage&, const Args&) {
  QImage out = px::workCopy(in);
  const int w = out.width();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int l = px::luma(row[x]);
      row[x] = px::rgba(l, l, l, row[x]);
    }
  }
  return out;
}

// Dark horizontal bands: BandDensity bands over the height, BandIntensity their depth.
QImage bands(const QImage& in, const QImage&, const Args& a) {
  const double density = a.num(0), intensity = a.num(1);
  QImage out = px::workCopy(in);
  const int w = out.width(), h = out.height();
  for (int y = 0; y < h; ++y) {
    // The half offset samples the wave at the middle of the row. A phase of 0 gives full
    // brightness and a phase of pi the darkest point, 1 - intensity.
    const double phase = 2 * std::numbers::pi * density * (y + 0.5) / h;
    const double f = 1.0 - intensity * 0.5 * (1.0 - std::cos(phase));
    const uint32_t k = uint32_t(std::lround(f * 65536.0));
    // A factor of exactly 1 needs no work, as the copy already holds the row; with density or
    // intensity 0 this skips every row.
    if (k == 65536) continue;
    // The factor depends on the row alone, so one table serves all its pixels. At f = 0.5, k is
    // 32768 and v = 200 becomes 100.
    Lut lut;
    for (int v = 0; v < 256; ++v) lut[v] = uint8_t((v * k + 32768) >> 16);
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      row[x] = px::rgba(lut[px::red(p)], lut[px::green(p)], lut[px::blue(p)], p);
    }
  }
  return out;
}

// Posterised colours with dark outlines where the luma changes sharply.
QImage toon(const QImage& in, const QImage&, const Args& a) {
  // At least two levels are needed because the table below divides by levels - 1.
  const int levels = std::max(2, int(std::lround(a.num(0))));
  Lut lut;
  for (int v = 0; v < 256; ++v) {
    // Snaps v to the nearest of the evenly spaced levels, with 0 and 255 among them. With 5
    // levels, v = 100 gives step 2 and is stored as 128.
    const int step = int(std::lround(v * (levels - 1) / 255.0));
    lut[v] = uint8_t(std::lround(step * 255.0 / (levels - 1)));
  }
  QImage out = px::workCopy(in);
  // The luma must be taken before the table is applied; afterwards the jumps between colour bands
  // would be measured as edges too.
  const std::vector<uint8_t> l = px::lumaPlane(out);
  px::applyLut(out, lut);
  const int w = out.width(), h = out.height();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const uint8_t* up = l.data() + size_t(std::max(y - 1, 0)) * w;
    const uint8_t* down = l.data() + size_t(std::min(y + 1, h - 1)) * w;
    const uint8_t* mid = l.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) {
      const int xl = std::max(x - 1, 0), xr = std::min(x + 1, w - 1);
      // Adds the left-right and up-down luma differences, a value from 0 to 510. Differences of 80
      // and 20 make 100 and draw an outline; at the picture's border the missing neighbour is the
      // pixel itself.
      const int edge = std::abs(mid[xr] - mid[xl]) + std::abs(down[x] - up[x]);
      if (edge > 96) row[x] &= 0xff000000u;  // outline: black, alpha kept
    }
  }
  return out;
}

}  // namespace

// The order of the parameters in each list is a contract with the function beside it, which reads
// them by index: swapping Brightness and Contrast here would swap a.num(0) and a.num(1) in
// contrast().
void addColourEffects(QList<FilterDef>& out) {
  out << FilterDef{{"Contrast", "Color Adjust", "Changes brightness (offset) and contrast (factor)",
                    {number("Brightness", -1, 1, 0), number("Contrast", 0, 2, 1)}},
                   contrast};
  out << FilterDef{{"HueAdjust", "Color Adjust", "Turns the hue; -1 and 1 are half a turn",
                    {number("Hue", -1, 1, 0)}},
                   hueAdjust};
  out << FilterDef{{"Invert", "Color Adjust", "Inverts the colours", {}}, invert};
  out << FilterDef{{"Monochrome", "Color Adjust", "Shows the picture in greys", {}}, monochrome};
  out << FilterDef{{"Bands", "Style", "Dark horizontal bands; density 0 leaves the picture as it is",
                    {number("BandDensity", 0, 150, 65), number("BandIntensity", 0, 1, 1)}},
                   bands};
  out << FilterDef{{"Toon", "Style", "Posterised colours with dark outlines",
                    {number("Levels", 3, 15, 5)}},
                   toon};
}

}  // namespace filters
