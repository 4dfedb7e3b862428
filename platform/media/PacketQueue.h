#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>

struct AVPacket;

namespace media {

// Packets from the demux thread to one decoder. A null packet is a marker: `flush` for the
// start of a seek (the decoder forgets what it holds), otherwise the end of the stream.
struct QueuedPacket {
  AVPacket* packet = nullptr;
  int seekSerial = 0;
  bool flush = false;
  double seekTarget = 0.0;  // with flush: frames before it are dropped
};

// The bounded queues of one source, behind one lock so that the demux thread can wait for room
// in any of them and wake when a seek or a stop comes in.
class PacketQueues {
 public:
  enum Stream { Video = 0, Audio = 1 };

  // Demux side: waits while every active queue is well stocked or the total is too large.
  // Returns false when woken for a stop or a seek request instead.
  bool waitForRoom(const bool activeQueues[2]);
  void push(Stream s, QueuedPacket p);
  void clear();

  // Decoder side: waits for the next packet; false when stopped.
  bool pop(Stream s, QueuedPacket* out);

  void requestSeek(double target, int serial);
  bool takeSeekRequest(double* target, int* serial);
  // The demux thread at the end of the source: sleeps until a seek or a stop.
  void waitForRequest();
  void stop();
  bool stopped() const;
  void wake();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<QueuedPacket> queues_[2];
  size_t bytes_ = 0;
  bool stopped_ = false;
  bool seekPending_ = false;
  double seekTarget_ = 0.0;
  int seekSerial_ = 0;
};

}  // namespace media
