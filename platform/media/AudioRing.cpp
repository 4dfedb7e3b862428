/*
 * Passes decoded audio from a producer to a reader and derives the playback clock from the frames
 * taken out. push() blocks on a full ring, pull() and discardUntil() drain it through
 * takeLocked(), and one mutex guards the queue, counters and flags. Both sides wait on one
 * condition variable, which reset(), setPaused() and stop() also notify so that a waiting thread
 * looks at the new state. The epoch set by reset() makes push() refuse chunks of another stretch.
 */
#include "platform/media/AudioRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace media {

namespace {
constexpr double kCapacitySeconds = 0.5;
}

void AudioRing::setFormat(int rate, int channels) {
  std::lock_guard lock(mutex_);
  rate_ = rate;
  channels_ = channels;
}

bool AudioRing::push(Chunk chunk) {
  std::unique_lock lock(mutex_);
  // Half a second is 24000 frames at 48000 Hz. Only frames already queued are compared, so the
  // last chunk let in may carry the total past this.
  const size_t capacity = size_t(kCapacitySeconds * rate_);
  changed_.wait(lock, [&] {
    return stopped_ || chunk.epoch != epoch_ || bufferedFrames_ < capacity;
  });
  if (stopped_ || chunk.epoch != epoch_) return false;
  if (!chunks_.empty() && !chunks_.back().endOfStream && !chunk.endOfStream) {
    // The gap between two chunks' source times, over the first one's length, is the tempo.
    Chunk& prev = chunks_.back();
    // If the previous chunk holds 4800 frames at 48000 Hz (0.1 s) and this one starts 0.2 s later
    // in the source, the slope is 2. A gap that is not positive, or is 20 times the length or
    // more, leaves the slope alone.
    const double played = double(prev.samples.size() / channels_) / rate_;
    const double span = chunk.sourceTime - prev.sourceTime;
    if (played > 0 && span > 0 && span < 20 * played) prev.slope = span / played;
    chunk.slope = prev.slope;
  }
  bufferedFrames_ += chunk.samples.size() / channels_;
  chunks_.push_back(std::move(chunk));
  changed_.notify_all();
  return true;
}

void AudioRing::reset(int epoch, double originSource) {
  std::lock_guard lock(mutex_);
  epoch_ = epoch;
  chunks_.clear();
  offset_ = 0;
  bufferedFrames_ = 0;
  played_ = 0;
  source_ = originSource;
  started_ = false;
  ended_ = false;
  changed_.notify_all();
}

void AudioRing::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
  changed_.notify_all();
}

void AudioRing::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

int AudioRing::takeLocked(float* out, int frames) {
  int done = 0;
  const float volume = volume_.load();
  while (done < frames && !chunks_.empty()) {
    Chunk& c = chunks_.front();
    // The end marker stays at the front of the queue, so later takes stop here too until reset()
    // clears it.
    if (c.endOfStream) {
      ended_ = true;
      break;
    }
    const size_t total = c.samples.size() / channels_;
    const size_t n = std::min<size_t>(total - offset_, size_t(frames - done));
    if (out) {
      const float* src = c.samples.data() + offset_ * channels_;
      float* dst = out + size_t(done) * channels_;
      for (size_t i = 0; i < n * channels_; ++i) dst[i] = src[i] * volume;
    }
    started_ = true;
    offset_ += n;
    done += int(n);
    bufferedFrames_ -= n;
    source_ = c.sourceTime + double(offset_) / rate_ * c.slope;
    if (offset_ >= total) {
      chunks_.pop_front();
      offset_ = 0;
    }
  }
  played_ += done;
  if (done > 0) changed_.notify_all();  // room for the decoder, which may be waiting
  return done;
}

int AudioRing::pull(float* out, int frames, bool wait) {
  std::unique_lock lock(mutex_);
  int done = 0;
  if (!paused_) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      done += takeLocked(out ? out + size_t(done) * channels_ : nullptr, frames - done);
      if (!wait || done >= frames || ended_ || stopped_ || paused_) break;
      // Waiting releases the mutex, which lets push() add data. The ten-second deadline covers the
      // whole call, not each wait.
      if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) break;
    }
    changed_.notify_all();
  }
  if (out && done < frames)
    std::memset(out + size_t(done) * channels_, 0, sizeof(float) * size_t(frames - done) * channels_);
  return done;
}

void AudioRing::discardUntil(double playTime) {
  std::unique_lock lock(mutex_);
  // playTime counts from the last reset, as played_ does, so it is a position and not a length to
  // skip.
  const long long target = (long long)(playTime * rate_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (played_ < target && !ended_ && !stopped_) {
    if (takeLocked(nullptr, int(target - played_)) == 0 &&
        changed_.wait_until(lock, deadline) == std::cv_status::timeout)
      break;
  }
  changed_.notify_all();
}

double AudioRing::playedSeconds() const {
  std::lock_guard lock(mutex_);
  return double(played_) / rate_;
}

double AudioRing::sourcePosition() const {
  std::lock_guard lock(mutex_);
  return source_;
}

bool AudioRing::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

bool AudioRing::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace media
