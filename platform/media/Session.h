#pragma once
#include <QString>
#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/AudioRing.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/FrameQueue.h"
#include "platform/media/PacketQueue.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;

namespace media {

class AudioOutput;
class AudioStream;

struct SessionConfig {
  QString source;
  QString options;           // key=value pairs for the demuxer and the protocols
  int readTimeoutMs = 15000;
  QString videoFilter;
  QString audioFilter;
  AudioOutput* audio = nullptr;  // null: the source plays without sound
  int decoderThreads = 0;        // 0: as many as the decoder likes
  // `source` names an audio CD drive or a disc image read through libcdio: one sound stream
  // with a chapter per track.
  bool cdAudio = false;
};

// One open source and the threads that play it: a demux thread feeding bounded packet queues,
// and a decoder thread per stream that runs the filter graph and fills the frame queue or the
// audio ring. The player owns at most one for showing, and builds the next one beside it.
//
// Stretches of playback are numbered (epochs): a seek or a new filter graph starts a new one, and
// everything a thread makes carries the number it was made under, so stale work is thrown away.
class Session {
 public:
  static std::unique_ptr<Session> open(const SessionConfig& config, QString* error);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void start(int epoch);

  bool hasVideo() const { return video_.stream != nullptr; }
  bool hasAudio() const { return audio_.stream != nullptr; }
  double duration() const { return duration_; }
  bool seekable() const { return seekable_; }
  double frameDuration() const { return frameDuration_; }
  // Start times of the source's chapters (the tracks of a CD), in seconds; empty without any.
  const std::vector<double>& chapters() const { return chapters_; }
  // The demux thread has read the last packet and sleeps until a seek or the end.
  bool demuxAtEnd() const { return demuxAtEnd_.load(); }
  QString audioNote() const { return audioNote_; }
  // Sound is decoded but has no output: the player drains it on its clock.
  bool silentAudio() const { return hasAudio() && !audioStream_; }

  // Starts a stretch at source time `origin`; with `seek`, the demuxer seeks there and frames
  // before it are dropped. The caller resets the frame queue and the ring to `epoch` first.
  void beginEpoch(int epoch, double origin, bool seek);
  void setFilters(const QString& video, const QString& audio);
  bool checkVideoFilter(const QString& text, QString* error) const;
  bool checkAudioFilter(const QString& text, QString* error) const;

  FrameQueue& frames() { return frames_; }
  AudioRing& ring() { return ring_; }
  // An error a thread met since the last call (read failure, broken filter), or empty.
  QString takeError();

 private:
  struct Decoder {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    std::thread thread;
  };
  struct Stretch;  // a decoder thread's view of the current epoch

  Session() = default;
  bool openInput(const SessionConfig& config, QString* error);
  bool openDecoder(Decoder& d, int index, int threads);
  void claimAudioOutput(AudioOutput* output);
  VideoInput videoInput(const AVFrame* frame) const;
  AudioInput audioInput(const AVFrame* frame) const;

  void demuxLoop();
  void decodeLoop(PacketQueues::Stream which);
  void deliver(PacketQueues::Stream which, FilterGraph& graph, AVFrame* filtered, Stretch& s);
  bool sendToGraph(PacketQueues::Stream which, FilterGraph& graph, AVFrame* frame, Stretch& s);
  void reportError(const QString& text);
  double toSeconds(long long ts, const AVStream* stream) const;

  static int interruptCallback(void* opaque);
  void armDeadline();
  void disarmDeadline() { deadline_.store(0); }

  AVFormatContext* format_ = nullptr;
  Decoder video_;
  Decoder audio_;
  std::unique_ptr<AudioStream> audioStream_;
  std::thread demuxThread_;
  PacketQueues packets_;
  FrameQueue frames_;
  AudioRing ring_;

  double duration_ = 0.0;
  double startTime_ = 0.0;
  double frameDuration_ = 0.04;
  bool seekable_ = false;
  int readTimeoutMs_ = 15000;
  int outRate_ = 48000;
  int outChannels_ = 2;
  QString audioNote_;
  std::vector<double> chapters_;
  // Where reading stops although the demuxer would go on (a CD's last track end); +inf: none.
  double readLimit_ = std::numeric_limits<double>::infinity();

  std::atomic<bool> abort_{false};
  std::atomic<bool> demuxAtEnd_{false};
  std::atomic<long long> deadline_{0};  // steady-clock milliseconds; 0: none
  std::atomic<int> epoch_{0};
  std::atomic<int> latestSeek_{0};
  std::atomic<double> origin_{0.0};

  mutable std::mutex mutex_;  // guards the fields below
  QString videoFilter_;
  QString audioFilter_;
  QString error_;
};

}  // namespace media
