// Slide-show transitions. Each takes "Input" (from), "Target" (to) and "Progress" 0..100:
// 0 gives Input, 100 gives Target. A Target of another size is scaled to Input's size.
#include <cmath>

#include "platform/filters/Catalogue.h"
#include "platform/filters/Pixels.h"

namespace filters {
namespace {

struct Pair {
  QImage from, to;
  int w, h;
};

Pair prepare(const QImage& input, const QImage& target) {
  QImage from = px::workCopy(input);
  QImage to = target.size() == input.size()
                  ? target
                  : target.scaled(input.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // Both in one format, so rows can be mixed.
  const QImage::Format f = from.hasAlphaChannel() || to.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                          : QImage::Format_RGB32;
  return {from.convertToFormat(f), to.convertToFormat(f), from.width(), from.height()};
}

double progress(const Args& a) { return std::clamp(a.num(0), 0.0, 100.0) / 100.0; }

// Per pixel: true takes Target.
template <typename Pick>
QImage choose(const QImage& input, const QImage& target, Pick pick) {
  Pair p = prepare(input, target);
  QImage out = p.from;
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    for (int x = 0; x < p.w; ++x)
      if (pick(x, y, p.w, p.h)) row[x] = to[x];
  }
  return out;
}

QImage fade(const QImage& input, const QImage& target, const Args& a) {
  const int k = int(std::lround(progress(a) * 256));
  Pair p = prepare(input, target);
  QImage out = p.from;
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    for (int x = 0; x < p.w; ++x) row[x] = px::mix(row[x], to[x], k);
  }
  return out;
}

// A fixed scatter: each pixel has its own threshold in [0, 1).
QImage dissolve(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return choose(input, target, [t](int x, int y, int, int) {
    uint32_t hsh = uint32_t(x) * 0x9E3779B1u ^ (uint32_t(y) * 0x85EBCA77u);
    hsh ^= hsh >> 15;
    hsh *= 0x2C1B3C6Du;
    hsh ^= hsh >> 12;
    return (hsh >> 8) / double(1u << 24) < t;
  });
}

// Target slides in from the right, pushing Input out to the left.
QImage slide(const QImage& input, const QImage& target, const Args& a) {
  Pair p = prepare(input, target);
  const int offset = int(std::lround(p.w * (1 - progress(a))));
  QImage out = px::blankLike(p.from);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* from = reinterpret_cast<const uint32_t*>(p.from.constScanLine(y));
    const auto* to = reinterpret_cast<const uint32_t*>(p.to.constScanLine(y));
    for (int x = 0; x < p.w; ++x) row[x] = x < offset ? from[x + p.w - offset] : to[x - offset];
  }
  return out;
}

QImage wipe(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return choose(input, target, [t](int x, int, int w, int) { return x < std::lround(w * t); });
}

// Horizontal slats, each opening from its top.
QImage blinds(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return choose(input, target, [t](int, int y, int, int h) {
    const int slat = std::max(4, h / 12);
    return (y % slat) < std::lround(slat * t);
  });
}

// A circle that grows from the middle until it covers the corners.
QImage circle(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  return choose(input, target, [t](int x, int y, int w, int h) {
    const double r = (std::hypot(w, h) / 2 + 1) * t;
    return std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < r;
  });
}

// Input breaks up into ever larger blocks, then Target comes together from them.
QImage pixelate(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  Pair p = prepare(input, target);
  const QImage& src = t < 0.5 ? p.from : p.to;
  const int maxBlock = std::max(2, std::min(p.w, p.h) / 10);
  const int block = 1 + int(std::lround((maxBlock - 1) * (1 - std::abs(2 * t - 1))));
  if (block == 1) return src;
  QImage out = px::blankLike(src);
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const int sy = std::min(p.h - 1, y / block * block + block / 2);
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
    for (int x = 0; x < p.w; ++x) row[x] = in[std::min(p.w - 1, x / block * block + block / 2)];
  }
  return out;
}

// Input swirls up while fading into Target, which unwinds.
QImage swirlTransition(const QImage& input, const QImage& target, const Args& a) {
  const double t = progress(a);
  Pair p = prepare(input, target);
  const QImage from = swirlFor(p.from, 40 * t);
  const QImage to = swirlFor(p.to, -40 * (1 - t));
  const int k = int(std::lround(t * 256));
  QImage out = from;
  for (int y = 0; y < p.h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
    const auto* tr = reinterpret_cast<const uint32_t*>(to.constScanLine(y));
    for (int x = 0; x < p.w; ++x) row[x] = px::mix(row[x], tr[x], k);
  }
  return out;
}

FilterDef transition(const char* name, const char* description, FilterFn fn) {
  return {{name, kTransitionCategory, description, {number("Progress", 0, 100, 0)}}, fn};
}

}  // namespace

void addTransitions(QList<FilterDef>& out) {
  out << transition("Fade", "Fades from one picture into the next", fade);
  out << transition("Dissolve", "The next picture appears in scattered pixels", dissolve);
  out << transition("Slide", "The next picture slides in from the right", slide);
  out << transition("Wipe", "The next picture is wiped on from the left", wipe);
  out << transition("Blinds", "The next picture opens like blinds", blinds);
  out << transition("Circle", "The next picture grows from the middle in a circle", circle);
  out << transition("Pixelate", "Breaks up into blocks and comes together as the next picture", pixelate);
  out << transition("SwirlTransition", "Swirls from one picture into the next", swirlTransition);
}

}  // namespace filters
