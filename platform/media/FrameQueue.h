#pragma once
#include <QImage>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace media {

// A decoded picture ready to be shown.
struct VideoFrame {
  int epoch = 0;
  double playTime = 0.0;    // seconds after the start of its stretch of playback
  double sourceTime = 0.0;  // seconds of source time (what the position reports)
  double aspect = 1.0;      // display width over height
  QImage image;
  bool endOfStream = false;
};

// The few newest pictures between the video decoder and the presenter. Items of an older epoch
// (before a seek or a new filter graph) are refused on entry and dropped by reset().
class FrameQueue {
 public:
  explicit FrameQueue(size_t capacity = 3) : capacity_(capacity) {}
  bool push(VideoFrame frame);  // blocks while full; false when refused
  bool peek(VideoFrame* out) const;
  void popFront();
  // Waits up to `ms` for an item; false when none came.
  bool waitFront(VideoFrame* out, int ms);
  void reset(int epoch);
  void stop();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<VideoFrame> items_;
  size_t capacity_;
  int epoch_ = 0;
  bool stopped_ = false;
};

}  // namespace media
