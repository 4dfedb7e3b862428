#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace common {

// Hands batches of work from one thread to a thread of its own that writes them, so the next
// batch is made while the last one is written (the catalog builds list files while rows go to
// disk). Batches are written in the order given, one at a time; at most `waiting` wait, so
// memory stays that of a few batches however much is written in all.
template <class Batch>
class BatchWriter {
 public:
  // write: runs on the writer's thread; false stops the writing (what waits is dropped, and
  // every later push is refused).
  explicit BatchWriter(std::function<bool(Batch&)> write, std::size_t waiting = 2)
      : write_(std::move(write)), waiting_(waiting < 1 ? 1 : waiting) {
    thread_ = std::thread([this] { run(); });
  }
  ~BatchWriter() { finish(); }
  BatchWriter(const BatchWriter&) = delete;
  BatchWriter& operator=(const BatchWriter&) = delete;

  // Waits while the queue is full; false once a write has failed.
  bool push(Batch&& batch) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return queue_.size() < waiting_ || failed_; });
    if (failed_) return false;
    queue_.push_back(std::move(batch));
    ready_.notify_one();
    return true;
  }

  // Writes what waits and ends the thread; false when a write failed. Safe to call twice.
  bool finish() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
      ready_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }

 private:
  void run() {
    for (;;) {
      Batch batch;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !queue_.empty() || done_; });
        if (queue_.empty()) return;
        batch = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
      }
      if (write_(batch)) continue;
      std::lock_guard lock(mutex_);
      failed_ = true;
      queue_.clear();
      room_.notify_all();
      return;
    }
  }

  std::function<bool(Batch&)> write_;
  const std::size_t waiting_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::deque<Batch> queue_;
  bool done_ = false;
  bool failed_ = false;
};

}  // namespace common
