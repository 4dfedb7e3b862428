#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

namespace filters::px {

// Box blur of radius r (a (2r+1) square), separable, running sums, edges clamped.
// `img` is a working copy (RGB32 or ARGB32); every channel, alpha included, is averaged.
QImage boxBlur(const QImage& img, int r);

// The same on one 8-bit plane of w × h.
std::vector<uint8_t> boxBlurPlane(const std::vector<uint8_t>& plane, int w, int h, int r);

}  // namespace filters::px
