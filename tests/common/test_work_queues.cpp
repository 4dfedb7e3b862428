// The read-ahead that hands out items in order and the writer that writes batches behind the
// catalog builds: what comes out, in what order, and what happens after a failed write.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "common/batchwriter.h"
#include "common/orderedwork.h"

namespace {

struct Made {
  int index = -1;
  int aheadOfConsumer = 0;  // how far past the items already taken it was begun
};

}  // namespace

TEST(OrderedWork, ManyThreadsASmallWindowAndSlowItemsGiveEveryItemOnceInOrder) {
  constexpr int kCount = 400;
  constexpr int kWindow = 2;
  std::atomic<int> taken{0};
  std::atomic<int> makers{0};
  std::atomic<int> mostAtOnce{0};
  common::OrderedWork<Made> work(kCount, 4, kWindow, [&](int index) {
    const int now = ++makers;
    for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
    }
    Made made{index, index - taken.load()};
    // Some items take long, so the fast ones behind them wait in the window.
    if (index % 7 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --makers;
    return made;
  });
  std::vector<int> order;
  int farthest = 0;
  for (int i = 0; i < kCount; ++i) {
    const Made item = work.take();
    order.push_back(item.index);
    farthest = std::max(farthest, item.aheadOfConsumer);
    ++taken;
    if (item.index != i) break;  // a lost item would leave the next take() waiting for ever
  }
  std::vector<int> expected(kCount);
  for (int i = 0; i < kCount; ++i) expected[size_t(i)] = i;
  EXPECT_EQ(order, expected);
  // No item is made before the one a window behind it has been taken (the count here is raised
  // just after take() returns, so it may lag by one).
  EXPECT_LE(farthest, kWindow);
  EXPECT_LE(mostAtOnce.load(), kWindow);
}

TEST(BatchWriter, AFailedBatchStopsTheWritingAndFinishReportsIt) {
  std::mutex mutex;
  std::vector<int> attempted;
  common::BatchWriter<int> writer(
      [&](int& batch) {
        std::lock_guard lock(mutex);
        attempted.push_back(batch);
        return batch != 2;  // the second batch cannot be written
      },
      2);
  for (int batch = 1; batch <= 8; ++batch) writer.push(int(batch));
  EXPECT_FALSE(writer.finish());
  EXPECT_FALSE(writer.finish());  // asked again, the same answer
  // Nothing after the failed batch reaches the writer, however many were pushed.
  EXPECT_EQ(attempted, (std::vector<int>{1, 2}));
  EXPECT_FALSE(writer.push(9));
}

TEST(BatchWriter, EveryBatchIsWrittenInOrderWhenNoneFails) {
  std::vector<int> written;
  common::BatchWriter<int> writer([&](int& batch) {
    written.push_back(batch);
    return true;
  });
  for (int batch = 0; batch < 50; ++batch) EXPECT_TRUE(writer.push(int(batch)));
  EXPECT_TRUE(writer.finish());
  ASSERT_EQ(written.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(written[size_t(i)], i);
}
