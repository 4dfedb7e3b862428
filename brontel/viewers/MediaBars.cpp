/*
 * Runs sliders on real numbers by storing thousandths in the integer slider, and links two of them
 * to a player. The sliders report a change whoever caused it, so the position bar's tag tells the
 * program's moves from the user's: positionMoved seeks only while the tag is 0. Volume goes
 * through the inverted bar in both directions.
 */
#include "brontel/viewers/MediaBars.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/media/Player.h"

namespace brontel {

MediaTrackBar::MediaTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  QSlider::setRange(0, 100 * kStepsPerUnit);
  connect(this, &QSlider::valueChanged, this, &MediaTrackBar::changed);
}

double MediaTrackBar::value() const { return double(QSlider::value()) / kStepsPerUnit; }

void MediaTrackBar::setValue(double value) {
  // Clamping does not remove a NaN, and rounding one to an integer has no defined result.
  if (!std::isfinite(value)) return;
  QSlider::setValue(int(std::lround(std::clamp(value, 0.0, maximum()) * kStepsPerUnit)));
}

double MediaTrackBar::maximum() const { return double(QSlider::maximum()) / kStepsPerUnit; }

void MediaTrackBar::setMaximum(double maximum) {
  if (!std::isfinite(maximum) || maximum <= 0) return;
  // Keeps the step count within int: the largest maximum is 2147483.647.
  const double limit = double(std::numeric_limits<int>::max()) / kStepsPerUnit;
  const int steps = int(std::lround(std::min(maximum, limit) * kStepsPerUnit));
  // A value beyond the new end is pulled back to it; that is no move by the user.
  const int held = tag;
  tag = 1;
  QSlider::setMaximum(steps);
  tag = held;
  setSingleStep(std::max(1, steps / 20));
  setPageStep(std::max(1, steps / 10));
}

PlayerBars::PlayerBars(media::Player* player, MediaTrackBar* position, MediaTrackBar* volume)
    : player_(player), position_(position), volume_(volume) {
  volume_->setMaximum(1.0);
}

void PlayerBars::opened() {
  spanDuration();
  position_->tag = 1;
  position_->setValue(0.0);
  position_->tag = 0;
  // Left untagged: the change comes back through volumeMoved, which sets the same volume again, to
  // a thousandth.
  volume_->setValue(1.0 - player_->volume());
}

void PlayerBars::spanDuration() { position_->setMaximum(player_->duration()); }

void PlayerBars::follow() {
  position_->tag = 1;
  position_->setValue(player_->position());
  position_->tag = 0;
}

void PlayerBars::positionMoved() {
  if (position_->tag != 0) return;
  const double target = std::nearbyint(position_->value());  // whole seconds, halves to even
  // A drag passes many values of the same second; one seek there is enough.
  if (position_->isSliderDown() && target == dragTarget_) return;
  dragTarget_ = target;
  player_->setPosition(target);
}

void PlayerBars::volumeMoved() { player_->setVolume(1.0 - volume_->value()); }

}  // namespace brontel
