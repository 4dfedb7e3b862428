/*
 * Carries packets from the demux thread to two decoders and seek requests back to the demux
 * thread. Both sides wait on one condition variable for different things, so every change wakes
 * all waiters and each checks its own condition again.
 */
#include "platform/media/PacketQueue.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace media {

namespace {
constexpr size_t kMaxBytes = 16 * 1024 * 1024;
constexpr size_t kEnoughPackets = 48;
}

// With 60 video and 10 audio packets reading goes on, since audio is below 48; above 16 MiB in
// total it waits regardless. A pending seek keeps this returning false until takeSeekRequest()
// collects it.
bool PacketQueues::waitForRoom(const bool active[2]) {
  std::unique_lock lock(mutex_);
  auto full = [&] {
    if (bytes_ > kMaxBytes) return true;
    // A badly interleaved file must not starve one decoder: wait only when all are stocked.
    for (int i = 0; i < 2; ++i)
      if (active[i] && queues_[i].size() < kEnoughPackets) return false;
    return true;
  };
  changed_.wait(lock, [&] { return stopped_ || seekPending_ || !full(); });
  return !stopped_ && !seekPending_;
}

// The queue now owns the packet: clear() frees it, or pop() hands it to the caller.
void PacketQueues::push(Stream s, QueuedPacket p) {
  std::lock_guard lock(mutex_);
  if (p.packet) bytes_ += size_t(p.packet->size);
  queues_[s].push_back(p);
  changed_.notify_all();
}

void PacketQueues::clear() {
  std::lock_guard lock(mutex_);
  for (auto& q : queues_) {
    for (auto& p : q) av_packet_free(&p.packet);
    q.clear();
  }
  bytes_ = 0;
  changed_.notify_all();
}

bool PacketQueues::pop(Stream s, QueuedPacket* out) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || !queues_[s].empty(); });
  if (stopped_) return false;
  *out = queues_[s].front();
  queues_[s].pop_front();
  if (out->packet) bytes_ -= size_t(out->packet->size);
  changed_.notify_all();
  return true;
}

// Only the latest request is kept; one not yet taken is overwritten.
void PacketQueues::requestSeek(double target, int serial) {
  std::lock_guard lock(mutex_);
  seekPending_ = true;
  seekTarget_ = target;
  seekSerial_ = serial;
  changed_.notify_all();
}

bool PacketQueues::takeSeekRequest(double* target, int* serial) {
  std::lock_guard lock(mutex_);
  if (!seekPending_) return false;
  seekPending_ = false;
  *target = seekTarget_;
  *serial = seekSerial_;
  return true;
}

void PacketQueues::waitForRequest() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || seekPending_; });
}

void PacketQueues::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  changed_.notify_all();
}

bool PacketQueues::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

void PacketQueues::wake() {
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

}  // namespace media
