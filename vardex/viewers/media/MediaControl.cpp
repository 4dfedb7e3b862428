/*
 * Drives a media::Player and keeps a Running, Paused or Stopped state beside it for listeners.
 * Commands act on the player first and then call setState, which runs the position timer only
 * while Running and announces real changes. Positions go out as integer tracking values, converted
 * from the player's seconds by mediarules.
 */
#include "vardex/viewers/media/MediaControl.h"

#include <cmath>

#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "vardex/viewers/media/MediaRules.h"

namespace vardex {

namespace {
constexpr int kTrackingMs = 250;
}

MediaControl::MediaControl(media::AudioOutput* audio, QObject* parent)
    : QObject(parent),
      player_(audio ? std::make_unique<media::Player>(audio, nullptr) : std::make_unique<media::Player>()) {
  ticker_.setInterval(kTrackingMs);
  connect(&ticker_, &QTimer::timeout, this, &MediaControl::tick);
  connect(player_.get(), &media::Player::finished, this, [this] {
    // The state changes first, so listeners to endOfFile already find the control Stopped and the
    // timer off.
    setState(Stopped);
    emit trackingPositionChanged(CurrentTrackingPosition());
    emit endOfFile();
  });
}

MediaControl::~MediaControl() = default;

bool MediaControl::open(const QString& source) {
  if (!player_->open(source)) return false;
  // Gives the newly opened source the volume and mute chosen earlier. A failed open returns before
  // this and leaves the state as it was.
  applyVolume();
  setState(Running);
  return true;
}

QString MediaControl::sourcefile() const { return player_->source(); }
QString MediaControl::lastError() const { return player_->lastError(); }

void MediaControl::setState(int state) {
  // The timer is set before the equality test, so it is right even when the state does not change
  // and no signal is sent.
  if (state == Running) ticker_.start();
  else ticker_.stop();
  if (state == state_) return;
  const int previous = state_;
  state_ = state;
  emit stateChanged(previous, state);
}

void MediaControl::tick() {
  if (state_ == Running && !player_->isPlaying()) return;  // the end is reported by finished
  emit trackingPositionChanged(CurrentTrackingPosition());
}

void MediaControl::play() {
  if (!player_->isOpen()) return;
  player_->play();
  setState(Running);
}

void MediaControl::pause() {
  if (!player_->isOpen()) return;
  player_->pause();
  setState(Paused);
}

void MediaControl::stop() {
  if (!player_->isOpen()) return;
  player_->pause();
  // The source stays open after the rewind, so play() can start it again from the beginning.
  player_->setPosition(0.0);
  setState(Stopped);
  emit trackingPositionChanged(0);
}

void MediaControl::seekToStart() {
  player_->setPosition(0.0);
  emit trackingPositionChanged(CurrentTrackingPosition());
}

void MediaControl::seekToEnd() {
  // The last picture rather than past it, so that a paused video still shows something.
  const double d = player_->duration();
  // A duration that is not finite leaves the position alone. With 10 s and frames of 0.04 s the
  // target is 9.96 s; the lower limit of 0 covers a source shorter than one frame.
  if (std::isfinite(d)) player_->setPosition(std::max(0.0, d - player_->frameDuration()));
  emit trackingPositionChanged(CurrentTrackingPosition());
}

bool MediaControl::nextFrame() {
  const bool ok = player_->stepFrame();
  // Stepping during playback turns Running into Paused, which also stops the timer, even if the
  // step itself failed. A Paused or Stopped state is kept.
  if (player_->isOpen() && state_ == Running) setState(Paused);
  emit trackingPositionChanged(CurrentTrackingPosition());
  return ok;
}

bool MediaControl::previousFrame() {
  const bool ok = player_->previousFrame();
  if (player_->isOpen() && state_ == Running) setState(Paused);
  emit trackingPositionChanged(CurrentTrackingPosition());
  return ok;
}

void MediaControl::setVolume(int volume) {
  // Accepts -10000 to 0: 500 becomes 0 and -12000 becomes -10000.
  volume_ = std::clamp(volume, -10000, 0);
  applyVolume();
}

void MediaControl::setMute(bool mute) {
  mute_ = mute;
  applyVolume();
}

// Muting sends a gain of 0 but leaves volume_ untouched, so unmuting brings back the last volume,
// including one set while muted.
void MediaControl::applyVolume() { player_->setVolume(mute_ ? 0.0 : mediarules::gainFromVolume(volume_)); }

void MediaControl::setPlayCount(int count) {
  // Zero means repeat without end, and negative counts are raised to zero, so -3 repeats as well.
  // A positive count turns repeat off.
  playCount_ = std::max(0, count);
  player_->setRepeat(playCount_ == 0);
}

int MediaControl::CurrentTrackingPosition() const {
  return mediarules::trackingPosition(player_->position(), player_->duration());
}

void MediaControl::setCurrentTrackingPosition(int tracking) {
  // Sends no trackingPositionChanged, unlike the other seeks here; while Running, the next tick
  // reports the new position.
  player_->setPosition(mediarules::secondsAtTracking(tracking, player_->duration()));
}

// Both selection marks are kept in the player's seconds, not in tracking values.
void MediaControl::setSelectionStart() { selectionStart_ = player_->position(); }
void MediaControl::setSelectionEnd() { selectionEnd_ = player_->position(); }

QImage MediaControl::currentFrame() const { return player_->currentImage(); }

}  // namespace vardex
