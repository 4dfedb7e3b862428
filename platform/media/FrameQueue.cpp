/*
 * Passes pictures from the decoder to the presenter under one lock; peek() and popFront() are
 * separate so that a picture not yet due can stay.
 */
#include "platform/media/FrameQueue.h"

#include <chrono>

namespace media {

bool FrameQueue::push(VideoFrame frame) {
  std::unique_lock lock(mutex_);
  // A new epoch also ends the wait, so a seek frees a decoder blocked on a full queue; its old
  // picture is then refused.
  changed_.wait(lock, [&] {
    return stopped_ || frame.epoch != epoch_ || items_.size() < capacity_;
  });
  if (stopped_ || frame.epoch != epoch_) return false;
  items_.push_back(std::move(frame));
  changed_.notify_all();
  return true;
}

bool FrameQueue::peek(VideoFrame* out) const {
  std::lock_guard lock(mutex_);
  if (items_.empty()) return false;
  *out = items_.front();
  return true;
}

void FrameQueue::popFront() {
  std::lock_guard lock(mutex_);
  if (!items_.empty()) items_.pop_front();
  changed_.notify_all();
}

// Copies the item but leaves it queued; the caller pops it.
bool FrameQueue::waitFront(VideoFrame* out, int ms) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, std::chrono::milliseconds(ms),
                         [&] { return stopped_ || !items_.empty(); }) ||
      items_.empty())
    return false;
  *out = items_.front();
  return true;
}

void FrameQueue::reset(int epoch) {
  std::lock_guard lock(mutex_);
  epoch_ = epoch;
  items_.clear();
  changed_.notify_all();
}

void FrameQueue::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

}  // namespace media
