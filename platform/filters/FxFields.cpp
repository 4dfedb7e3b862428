// The engine under most transition effects: a switch field per effect and size, kept while it
// is in use, and the per-frame pass that picks (or blends) each pixel by it.
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <stdexcept>

#include "platform/filters/FxKit.h"
#include "platform/filters/Pixels.h"

namespace filters::fx {

Frames prepareFrames(const QImage& from, const QImage& to) {
  if (from.isNull() || to.isNull()) throw std::invalid_argument("A transition needs two pictures");
  const QImage next =
      to.size() == from.size() ? to : to.scaled(from.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // One format for both, so their rows mix directly; converting to the format a picture already
  // has shares its pixels, and the effects only read these two.
  const QImage::Format format =
      from.hasAlphaChannel() || next.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  return {from.convertToFormat(format), next.convertToFormat(format), from.width(), from.height()};
}

namespace {

struct FieldSlot {
  const void* owner;
  std::shared_ptr<const Field> field;
};

// A slide show runs one effect at a time at one size; a few slots spare a second one (a list
// picked while another plays, a resized view) from being made again.
constexpr size_t kFieldSlots = 6;

std::shared_ptr<const Field> makeField(int w, int h, const FieldMaker& make) {
  std::vector<float> raw(size_t(w) * h);
  make(w, h, raw.data());
  const auto [lo, hi] = std::minmax_element(raw.begin(), raw.end());
  const float low = *lo, span = *hi - *lo;
  const float scale = span > 0 ? 65535.0f / span : 0.0f;
  auto field = std::make_shared<Field>();
  field->w = w;
  field->h = h;
  field->at.resize(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) field->at[i] = uint16_t(std::lround((raw[i] - low) * scale));
  return field;
}

}  // namespace

std::shared_ptr<const Field> cachedField(const void* owner, int w, int h, const FieldMaker& make) {
  static QMutex lock;
  static std::list<FieldSlot> kept;
  {
    QMutexLocker hold(&lock);
    for (auto it = kept.begin(); it != kept.end(); ++it)
      if (it->owner == owner && it->field->w == w && it->field->h == h) {
        kept.splice(kept.begin(), kept, it);
        return it->field;
      }
  }
  // Made outside the lock: another thread asking for another field does not wait for this one.
  std::shared_ptr<const Field> field = makeField(w, h, make);
  QMutexLocker hold(&lock);
  kept.push_front({owner, field});
  if (kept.size() > kFieldSlots) kept.pop_back();
  return field;
}

Effect fieldEffect(FieldMaker make, double softness) {
  auto maker = std::make_shared<const FieldMaker>(std::move(make));
  return [maker, softness](const Frames& f, double t) {
    const std::shared_ptr<const Field> field = cachedField(maker.get(), f.w, f.h, *maker);
    QImage out(f.from.size(), f.from.format());
    const uint16_t* moments = field->at.data();
    if (softness <= 0) {
      const uint32_t limit = uint32_t(std::lround(t * 65536));
      for (int y = 0; y < f.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        const auto* a = reinterpret_cast<const uint32_t*>(f.from.constScanLine(y));
        const auto* b = reinterpret_cast<const uint32_t*>(f.to.constScanLine(y));
        const uint16_t* m = moments + size_t(y) * f.w;
        for (int x = 0; x < f.w; ++x) row[x] = m[x] < limit ? b[x] : a[x];
      }
      return out;
    }
    // The front is `span` wide and runs from before the first moment to past the last, so the
    // ends are still the pictures themselves.
    const int span = std::max(1, int(std::lround(softness * 65536)));
    const int front = int(std::lround(t * (65536.0 + span)));
    // Rounded up, so a pixel the front has wholly passed is wholly the next picture.
    const int perStep = ((256 << 16) + span - 1) / span;
    for (int y = 0; y < f.h; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
      const auto* a = reinterpret_cast<const uint32_t*>(f.from.constScanLine(y));
      const auto* b = reinterpret_cast<const uint32_t*>(f.to.constScanLine(y));
      const uint16_t* m = moments + size_t(y) * f.w;
      for (int x = 0; x < f.w; ++x) {
        const int past = std::clamp(front - int(m[x]), 0, span);
        row[x] = px::mix(a[x], b[x], std::min(256, (past * perStep) >> 16));
      }
    }
    return out;
  };
}

void drawScaled(QImage& dst, const QImage& src, const QRect& to, const QRect& part) {
  const QRect from = part.isEmpty() ? src.rect() : part;
  const QRect clip = to.intersected(dst.rect());
  if (clip.isEmpty() || from.isEmpty() || to.isEmpty()) return;
  const int left = clip.left(), count = clip.width();
  const bool sameWidth = to.width() == from.width();
  std::vector<int> columns;
  if (!sameWidth) {
    columns.resize(size_t(count));
    for (int i = 0; i < count; ++i)
      columns[i] =
          from.left() + int(((int64_t(left + i - to.left()) * 2 + 1) * from.width()) / (2 * to.width()));
  }
  for (int y = clip.top(); y <= clip.bottom(); ++y) {
    const int sy = from.top() + int(((int64_t(y - to.top()) * 2 + 1) * from.height()) / (2 * to.height()));
    auto* row = reinterpret_cast<uint32_t*>(dst.scanLine(y)) + left;
    const auto* in = reinterpret_cast<const uint32_t*>(src.constScanLine(sy));
    if (sameWidth) {
      std::memcpy(row, in + from.left() + (left - to.left()), size_t(count) * 4);
    } else {
      const int* c = columns.data();
      for (int i = 0; i < count; ++i) row[i] = in[c[i]];
    }
  }
}

float hash01(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b * 0x85EBCA77u + 0x165667B1u);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h >> 8) / float(1u << 24);
}

}  // namespace filters::fx
