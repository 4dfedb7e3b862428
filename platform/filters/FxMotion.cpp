// Transition effects that move pictures: slides, pushes, stretches, doors, flips, zooms and
// turns. Each frame is a base picture with parts of the pictures drawn over it.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/filters/FxKit.h"

namespace filters::fx {

namespace {

// One picture drawn over a copy of the other into where: every motion that moves a single
// picture over a still one.
QImage motionOver(const QImage& under, const QImage& top, const QRect& where) {
  QImage out = under.copy();
  drawScaled(out, top, where);
  return out;
}

int scaledBy(double share, int length) { return int(std::lround(share * length)); }

QImage blackLike(const Frames& f) {
  QImage out(f.from.size(), f.from.format());
  out.fill(0xff000000u);
  return out;
}

// The rectangle of `length` along one axis that starts at `start`, as a part of a picture.
QRect columnsOf(const Frames& f, int left, int width) { return QRect(left, 0, width, f.h); }
QRect rowsOf(const Frames& f, int top, int height) { return QRect(0, top, f.w, height); }

}  // namespace

Effect slideIn(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    return motionOver(f.from, f.to, QRect(scaledBy((1 - t) * dx, f.w), scaledBy((1 - t) * dy, f.h), f.w, f.h));
  };
}

Effect slideOut(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    return motionOver(f.to, f.from, QRect(scaledBy(t * dx, f.w), scaledBy(t * dy, f.h), f.w, f.h));
  };
}

Effect push(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    QImage out = blackLike(f);
    drawScaled(out, f.from, QRect(scaledBy(-t * dx, f.w), scaledBy(-t * dy, f.h), f.w, f.h));
    drawScaled(out, f.to, QRect(scaledBy((1 - t) * dx, f.w), scaledBy((1 - t) * dy, f.h), f.w, f.h));
    return out;
  };
}

Effect splitSlide(bool vertical, bool in) {
  return [vertical, in](const Frames& f, double t) {
    // Out: the picture shown parts in the middle, its halves leaving by opposite sides.
    // In: the next picture's halves come in from opposite sides and meet in the middle.
    QImage out = (in ? f.from : f.to).copy();
    const QImage& moving = in ? f.to : f.from;
    const double away = in ? 1 - t : t;
    if (vertical) {
      const int half = f.h / 2, shift = scaledBy(away, f.h - half);
      drawScaled(out, moving, QRect(0, -shift, f.w, half), rowsOf(f, 0, half));
      drawScaled(out, moving, QRect(0, half + shift, f.w, f.h - half), rowsOf(f, half, f.h - half));
    } else {
      const int half = f.w / 2, shift = scaledBy(away, f.w - half);
      drawScaled(out, moving, QRect(-shift, 0, half, f.h), columnsOf(f, 0, half));
      drawScaled(out, moving, QRect(half + shift, 0, f.w - half, f.h), columnsOf(f, half, f.w - half));
    }
    return out;
  };
}

Effect bandSlide(bool vertical, bool in) {
  return [vertical, in](const Frames& f, double t) {
    QImage out = (in ? f.from : f.to).copy();
    const QImage& moving = in ? f.to : f.from;
    const double away = in ? 1 - t : t;
    const int band = std::max(2, vertical ? f.w / 16 : f.h / 10);
    const int length = vertical ? f.w : f.h;
    for (int start = 0, i = 0; start < length; start += band, ++i) {
      const int size = std::min(band, length - start);
      const int sign = i % 2 == 0 ? -1 : 1;
      if (vertical)
        drawScaled(out, moving, QRect(start, sign * scaledBy(away, f.h), size, f.h),
                   columnsOf(f, start, size));
      else
        drawScaled(out, moving, QRect(sign * scaledBy(away, f.w), start, f.w, size), rowsOf(f, start, size));
    }
    return out;
  };
}

namespace {
// The part of the picture a stretch from side (dx, dy) fills at `share`: it grows from that side.
QRect fromSide(const Frames& f, int dx, int dy, double share) {
  const int cw = scaledBy(share, f.w), ch = scaledBy(share, f.h);
  if (dx < 0) return QRect(0, 0, cw, f.h);
  if (dx > 0) return QRect(f.w - cw, 0, cw, f.h);
  if (dy < 0) return QRect(0, 0, f.w, ch);
  return QRect(0, f.h - ch, f.w, ch);
}
}  // namespace

Effect stretchIn(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    return motionOver(f.from, f.to, fromSide(f, dx, dy, t));
  };
}

Effect squeezeOut(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    return motionOver(f.to, f.from, fromSide(f, dx, dy, 1 - t));
  };
}

Effect stretchPush(int dx, int dy) {
  return [dx, dy](const Frames& f, double t) {
    QImage out = motionOver(f.from, f.from, fromSide(f, -dx, -dy, 1 - t));
    drawScaled(out, f.to, fromSide(f, dx, dy, t));
    return out;
  };
}

Effect doors(bool vertical, bool open) {
  return [vertical, open](const Frames& f, double t) {
    // Open: the picture shown is two doors squeezed towards the sides. Close: the next picture's
    // two halves unfold from the sides over it.
    QImage out = (open ? f.to : f.from).copy();
    const QImage& door = open ? f.from : f.to;
    const double share = open ? 1 - t : t;
    if (vertical) {
      const int half = f.h / 2, top = scaledBy(share, half), bottom = scaledBy(share, f.h - half);
      drawScaled(out, door, QRect(0, 0, f.w, top), rowsOf(f, 0, half));
      drawScaled(out, door, QRect(0, f.h - bottom, f.w, bottom), rowsOf(f, half, f.h - half));
    } else {
      const int half = f.w / 2, left = scaledBy(share, half), right = scaledBy(share, f.w - half);
      drawScaled(out, door, QRect(0, 0, left, f.h), columnsOf(f, 0, half));
      drawScaled(out, door, QRect(f.w - right, 0, right, f.h), columnsOf(f, half, f.w - half));
    }
    return out;
  };
}

Effect flip(bool vertical) {
  return [vertical](const Frames& f, double t) {
    // A card turning over: the picture shown narrows to an edge, the next one widens from it.
    QImage out = blackLike(f);
    const QImage& face = t < 0.5 ? f.from : f.to;
    const double share = std::abs(1 - 2 * t);
    if (vertical) {
      const int ch = scaledBy(share, f.h);
      drawScaled(out, face, QRect(0, (f.h - ch) / 2, f.w, ch));
    } else {
      const int cw = scaledBy(share, f.w);
      drawScaled(out, face, QRect((f.w - cw) / 2, 0, cw, f.h));
    }
    return out;
  };
}

namespace {
// The rectangle of `share` of the picture's size that keeps the anchor point (halves of the
// picture: 0, 1 or 2 on each axis) where it is.
QRect aroundAnchor(const Frames& f, int ax, int ay, double share) {
  const int cw = scaledBy(share, f.w), ch = scaledBy(share, f.h);
  return QRect(int(std::lround(ax * (f.w - cw) / 2.0)), int(std::lround(ay * (f.h - ch) / 2.0)), cw, ch);
}

// out := a mixed with b by t, byte by byte so the compiler vectorizes it; the weights sum to
// 256, so alpha mixes too. `out` may be `a`.
void mixInto(QImage& out, const QImage& a, const QImage& b, double t) {
  const int k = int(std::lround(t * 256)), ik = 256 - k;
  const int bytes = out.width() * 4;
  for (int y = 0; y < out.height(); ++y) {
    uint8_t* row = out.scanLine(y);
    const uint8_t* p = a.constScanLine(y);
    const uint8_t* q = b.constScanLine(y);
    for (int i = 0; i < bytes; ++i) row[i] = uint8_t((p[i] * ik + q[i] * k) >> 8);
  }
}
}  // namespace

Effect zoomIn(int ax, int ay) {
  return [ax, ay](const Frames& f, double t) {
    return motionOver(f.from, f.to, aroundAnchor(f, ax, ay, t));
  };
}

Effect zoomOut(int ax, int ay) {
  return [ax, ay](const Frames& f, double t) {
    return motionOver(f.to, f.from, aroundAnchor(f, ax, ay, 1 - t));
  };
}

Effect zoomAndFade(bool growOld) {
  return [growOld](const Frames& f, double t) {
    // Grow: the picture shown swells towards the viewer as it fades. Settle: the next picture
    // comes in large and settles to its size as it fades in.
    QImage out(f.from.size(), f.from.format());
    if (growOld) {
      drawScaled(out, f.from, aroundAnchor(f, 1, 1, 1 + t));
      mixInto(out, out, f.to, t);
    } else {
      drawScaled(out, f.to, aroundAnchor(f, 1, 1, 2 - t));
      mixInto(out, f.from, out, t);
    }
    return out;
  };
}

Effect rotate(bool in) {
  return [in](const Frames& f, double t) {
    // In: the next picture spins in from a point in the middle. Out: the picture shown spins away
    // into it. One and a half turns either way.
    QImage out = (in ? f.from : f.to).copy();
    const QImage& turning = in ? f.to : f.from;
    const double scale = in ? t : 1 - t;
    if (scale < 1e-3) return out;
    const double angle = (in ? 1 - t : t) * 3 * std::numbers::pi;
    const double c = std::cos(angle) / scale, s = std::sin(angle) / scale;
    const double cx = f.w / 2.0, cy = f.h / 2.0;
    const uchar* bits = turning.constBits();
    const qsizetype stride = turning.bytesPerLine();
    for (int y = 0; y < f.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
      const double oy = y + 0.5 - cy, ox = 0.5 - cx;
      // Where the row's first pixel comes from; each pixel along the row steps by (c, -s).
      const double sx0 = c * ox + s * oy + cx, sy0 = -s * ox + c * oy + cy;
      // The pixels of the row whose source lies inside the picture: only those are drawn.
      double lo = 0, hi = f.w;
      const auto keepInside = [&lo, &hi](double start, double step, double length) {
        if (step == 0) {
          if (start < 0 || start >= length) hi = lo;
          return;
        }
        const double a = -start / step, b = (length - start) / step;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
      };
      keepInside(sx0, c, f.w);
      keepInside(sy0, -s, f.h);
      const int first = std::max(0, int(std::ceil(lo))), last = std::min(f.w, int(std::ceil(hi)));
      for (int x = first; x < last; ++x) {
        const int ix = std::clamp(int(sx0 + c * x), 0, f.w - 1), iy = std::clamp(int(sy0 - s * x), 0, f.h - 1);
        row[x] = reinterpret_cast<const uint32_t*>(bits + qsizetype(iy) * stride)[ix];
      }
    }
    return out;
  };
}

}  // namespace filters::fx
