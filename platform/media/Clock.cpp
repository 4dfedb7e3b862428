/*
 * Computes play time as a base plus source time since a mark; setRunning() rebases before flipping
 * running_, so paused time never counts.
 */
#include "platform/media/Clock.h"

namespace media {

void PlaybackClock::restartAt(double playTime) {
  started_ = true;
  base_ = playTime;
  mark_ = source_->now();
}

void PlaybackClock::setRunning(bool running) {
  if (running == running_) return;
  base_ = now();
  mark_ = source_->now();
  running_ = running;
}

double PlaybackClock::now() const {
  if (!started_) return 0.0;
  return running_ ? base_ + (source_->now() - mark_) : base_;
}

}  // namespace media
