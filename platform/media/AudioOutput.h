#pragma once
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace media {

class AudioRing;

// One open output for one source; closing it (destroying it) stops pulling from the ring.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
  virtual int rate() const = 0;
  virtual int channels() const = 0;
};

// Where the player's audio goes. The player asks for a stream per source; a null stream means
// no audio output, and the source then plays without its sound.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual std::unique_ptr<AudioStream> open(int wantRate, int wantChannels, AudioRing* ring,
                                            QString* error) = 0;
};

// The sound card through SDL2 (its driver is SDL's choice: SDL_AUDIODRIVER picks one).
class SdlAudioOutput : public AudioOutput {
 public:
  std::unique_ptr<AudioStream> open(int wantRate, int wantChannels, AudioRing* ring,
                                    QString* error) override;
};

// No sound at all: sources play on the monotonic clock (benchmarks, silent previews).
class NoAudioOutput : public AudioOutput {
 public:
  std::unique_ptr<AudioStream> open(int, int, AudioRing*, QString*) override { return nullptr; }
};

// A device the test drives: pump() plays a given length of audio at once and returns it.
class ManualAudioOutput : public AudioOutput {
 public:
  explicit ManualAudioOutput(int rate = 48000, int channels = 2)
      : rate_(rate), channels_(channels) {}
  std::unique_ptr<AudioStream> open(int wantRate, int wantChannels, AudioRing* ring,
                                    QString* error) override;
  // Pulls `seconds` of audio from the stream opened last, waiting for the decoder where it has
  // not caught up; returns the interleaved samples (silence where nothing played).
  std::vector<float> pump(double seconds);
  int rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  friend class ManualStream;
  void detach(AudioRing* ring);

  int rate_;
  int channels_;
  std::mutex mutex_;
  AudioRing* ring_ = nullptr;
};

}  // namespace media
