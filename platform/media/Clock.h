#pragma once
#include <QElapsedTimer>
#include <atomic>
#include <mutex>

namespace media {

// A source of seconds that only moves forward. The player uses one when there is no audio to
// follow; tests hand it a ManualClock so that nothing depends on how fast the machine is.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

class MonotonicClock : public Clock {
 public:
  MonotonicClock() { timer_.start(); }
  double now() const override { return timer_.nsecsElapsed() / 1e9; }

 private:
  QElapsedTimer timer_;
};

class ManualClock : public Clock {
 public:
  double now() const override { return now_.load(); }
  void advance(double seconds) { now_.store(now_.load() + seconds); }

 private:
  std::atomic<double> now_{0.0};
};

// Play time of one stretch of playback (from an open, a seek or a new filter graph): runs while
// playing, holds while paused, and starts where it is told to.
class PlaybackClock {
 public:
  explicit PlaybackClock(const Clock* source) : source_(source) {}
  void restartAt(double playTime);
  void setRunning(bool running);
  double now() const;
  bool started() const { return started_; }
  void stop() { started_ = false; }

 private:
  const Clock* source_;
  bool started_ = false;
  bool running_ = false;
  double base_ = 0.0;   // play time at mark_
  double mark_ = 0.0;   // source time when base_ was taken
};

}  // namespace media
