#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace common {

// Items 0 .. count-1 made by a few threads at once and taken in order by one consumer: for work
// that mostly waits on the system (reading many folders), where the threads overlap their
// waits. The threads run at most `window` items ahead of the consumer, so memory stays that of
// a window of items however many there are. make(index) runs on the threads, several at a time.
template <class Item>
class OrderedWork {
 public:
  OrderedWork(int count, int threads, int window, std::function<Item(int index)> make)
      : count_(count), window_(window < 1 ? 1 : window), make_(std::move(make)),
        slots_(std::size_t(window_)) {
    for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
  }
  // Stops the threads once each has made its current item; items not taken are dropped.
  ~OrderedWork() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    room_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;

  // The next item in order (0 first), once made. Call once for each index, in order.
  Item take() {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_[std::size_t(taken_ % window_)];
    made_.wait(lock, [&] { return slot.ready; });
    Item item = std::move(slot.item);
    slot = Slot{};
    ++taken_;
    room_.notify_all();
    return item;
  }

 private:
  struct Slot {
    Item item{};
    bool ready = false;
  };

  void work() {
    for (;;) {
      int index;
      {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return quit_ || next_ >= count_ || next_ < taken_ + window_; });
        if (quit_ || next_ >= count_) return;
        index = next_++;
      }
      Item item = make_(index);
      {
        std::lock_guard lock(mutex_);
        Slot& slot = slots_[std::size_t(index % window_)];
        slot.item = std::move(item);
        slot.ready = true;
      }
      made_.notify_all();
    }
  }

  const int count_;
  const int window_;
  std::function<Item(int)> make_;
  std::vector<Slot> slots_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable made_, room_;
  int next_ = 0;   // the next index a thread makes
  int taken_ = 0;  // items the consumer has taken
  bool quit_ = false;
};

}  // namespace common
