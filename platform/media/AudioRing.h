#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace media {

// Filtered audio between the decoder and the device, in the device's format (interleaved
// floats). The reader's count of frames played since the last reset is the player's master
// clock; each chunk carries the source time of its first frame so that the position can be told
// in source time whatever tempo filter made the chunk.
class AudioRing {
 public:
  struct Chunk {
    int epoch = 0;
    double sourceTime = 0.0;  // seconds of source time at the chunk's first frame
    double slope = 1.0;       // source seconds per played second inside the chunk
    std::vector<float> samples;
    bool endOfStream = false;
  };

  void setFormat(int rate, int channels);
  int rate() const { return rate_; }
  int channels() const { return channels_; }

  // Producer: blocks while more than the capacity is buffered; returns false when stopped or
  // the chunk's stretch of playback was cut off meanwhile.
  bool push(Chunk chunk);
  // Starts a new stretch: buffered chunks of older epochs are dropped and the clock restarts.
  void reset(int epoch, double originSource);
  void setPaused(bool paused);
  void setVolume(float volume) { volume_.store(volume); }
  void stop();

  // Reader (the device callback or a test): fills `frames` frames of `out`, silence where
  // nothing is to be played. Returns the frames played. With `wait`, waits for data that is
  // not there yet instead of playing silence (a test's pump must not depend on decoder speed).
  int pull(float* out, int frames, bool wait);
  // Throws away buffered audio up to the given play time (a frame step while paused).
  void discardUntil(double playTime);

  double playedSeconds() const;
  double sourcePosition() const;
  bool started() const;
  bool ended() const;

 private:
  int takeLocked(float* out, int frames);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> chunks_;
  size_t offset_ = 0;  // frames of the front chunk already played
  size_t bufferedFrames_ = 0;
  int rate_ = 48000;
  int channels_ = 2;
  int epoch_ = 0;
  long long played_ = 0;
  double source_ = 0.0;
  bool started_ = false;
  bool ended_ = false;
  bool paused_ = false;
  bool stopped_ = false;
  std::atomic<float> volume_{1.0f};
};

}  // namespace media
