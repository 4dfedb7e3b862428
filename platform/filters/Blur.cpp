/*
 * Averages pixels with their neighbours in two passes: blurRow writes row averages into a
 * temporary buffer, and blurColumns reads that buffer down the columns into the result. QImage
 * pixels go through as four channels and planes as one, with the same templates. Source, temporary
 * and result must be separate buffers, because a running sum still subtracts input samples after
 * their output position has been written.
 */
#include "platform/filters/Blur.h"

#include <algorithm>

#include "platform/filters/Pixels.h"

namespace filters::px {
namespace {

// One horizontal pass over `channels` interleaved bytes per pixel.
template <int C>
void blurRow(const uint8_t* in, uint8_t* out, int w, int r) {
  const int n = 2 * r + 1;
  // The sum is at most 255 * n, so the product plus the rounding half fits 32 bits. For n = 3,
  // scale is 5592405 and a white sum of 765 comes back as 255.
  const uint32_t scale = (1u << 24) / n;  // fixed-point 1/n
  uint32_t sum[C] = {};
  for (int i = -r; i <= r; ++i) {
    const uint8_t* p = in + std::clamp(i, 0, w - 1) * C;
    for (int c = 0; c < C; ++c) sum[c] += p[c];
  }
  for (int x = 0; x < w; ++x) {
    for (int c = 0; c < C; ++c) out[x * C + c] = uint8_t((sum[c] * scale + (1u << 23)) >> 24);
    const uint8_t* add = in + std::min(x + r + 1, w - 1) * C;
    const uint8_t* sub = in + std::max(x - r, 0) * C;
    // The difference may be negative; unsigned wraparound still leaves the right sum, since the
    // true total is never below zero.
    for (int c = 0; c < C; ++c) sum[c] += add[c] - sub[c];
  }
}

// Vertical pass kept cache-friendly: a running sum per column, one row added and one removed.
template <int C>
void blurColumns(const std::vector<const uint8_t*>& rows, const std::vector<uint8_t*>& outRows,
                 int w, int r) {
  const int h = int(rows.size());
  const int n = 2 * r + 1;
  const uint32_t scale = (1u << 24) / n;
  const int width = w * C;
  std::vector<uint32_t> sum(width, 0);
  // Rows past the top or bottom repeat the edge row, so the sum holds n rows even when the radius
  // exceeds the height.
  for (int i = -r; i <= r; ++i) {
    const uint8_t* row = rows[std::clamp(i, 0, h - 1)];
    for (int k = 0; k < width; ++k) sum[k] += row[k];
  }
  for (int y = 0; y < h; ++y) {
    uint8_t* o = outRows[y];
    for (int k = 0; k < width; ++k) o[k] = uint8_t((sum[k] * scale + (1u << 23)) >> 24);
    const uint8_t* add = rows[std::min(y + r + 1, h - 1)];
    const uint8_t* sub = rows[std::max(y - r, 0)];
    for (int k = 0; k < width; ++k) sum[k] += add[k] - sub[k];
  }
}

}  // namespace

QImage boxBlur(const QImage& img, int r) {
  if (r <= 0 || img.isNull()) return img;
  const int w = img.width(), h = img.height();
  QImage tmp = blankLike(img), out = blankLike(img);
  for (int y = 0; y < h; ++y) blurRow<4>(img.constScanLine(y), tmp.scanLine(y), w, r);
  std::vector<const uint8_t*> rows(h);
  std::vector<uint8_t*> outRows(h);
  for (int y = 0; y < h; ++y) {
    rows[y] = tmp.constScanLine(y);
    outRows[y] = out.scanLine(y);
  }
  blurColumns<4>(rows, outRows, w, r);
  return out;
}

std::vector<uint8_t> boxBlurPlane(const std::vector<uint8_t>& plane, int w, int h, int r) {
  if (r <= 0) return plane;
  std::vector<uint8_t> tmp(plane.size()), out(plane.size());
  for (int y = 0; y < h; ++y) blurRow<1>(plane.data() + size_t(y) * w, tmp.data() + size_t(y) * w, w, r);
  std::vector<const uint8_t*> rows(h);
  std::vector<uint8_t*> outRows(h);
  for (int y = 0; y < h; ++y) {
    rows[y] = tmp.data() + size_t(y) * w;
    outRows[y] = out.data() + size_t(y) * w;
  }
  blurColumns<1>(rows, outRows, w, r);
  return out;
}

}  // namespace filters::px
