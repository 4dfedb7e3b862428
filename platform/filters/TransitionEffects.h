#pragma once
// The numbered transition effects of the classic edition's slide show: effect n (1 .. count) is
// the n-th name of transitionEffectNames(), so a list of those names picks effect index + 1.
#include <QImage>
#include <QStringList>

namespace filters {

QStringList transitionEffectNames();
int transitionEffectCount();

// Effect `number` from the picture shown (`from`) to the next (`to`) at `progress` 0..1 (clamped):
// 0 gives `from`, 1 gives `to`. A `to` of another size is scaled to `from`'s size. Throws
// std::out_of_range for a number outside 1 .. count and std::invalid_argument for an empty picture.
QImage transitionEffect(int number, const QImage& from, const QImage& to, double progress);

}  // namespace filters
