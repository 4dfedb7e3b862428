/*
 * Opens outputs that pull interleaved float audio from an AudioRing, either through SDL2 or by
 * hand. In both cases open() writes the output's real format into the ring and returns a stream
 * object whose destruction ends the pulling. The SDL stream is fed by a callback on SDL's audio
 * thread, the manual one only when pump() is called. Both paths keep raw ring pointers, so a ring
 * must outlive its stream.
 */
#include "platform/media/AudioOutput.h"

#include <SDL2/SDL.h>

#include "platform/media/AudioRing.h"

namespace media {

namespace {

class SdlStream : public AudioStream {
 public:
  SdlStream(SDL_AudioDeviceID device, int rate, int channels)
      : device_(device), rate_(rate), channels_(channels) {}
  ~SdlStream() override {
    // The device is closed first, which ends the callbacks; then the subsystem reference taken in
    // open() is given back.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int rate() const override { return rate_; }
  int channels() const override { return channels_; }

 private:
  SDL_AudioDeviceID device_;
  int rate_;
  int channels_;
};

void sdlCallback(void* userdata, Uint8* stream, int len) {
  auto* ring = static_cast<AudioRing*>(userdata);
  // len is in bytes: 8192 bytes of stereo floats are 8192 / (4 * 2) = 1024 frames. The pull does
  // not wait for data, so a shortage plays as silence.
  const int frames = len / int(sizeof(float) * ring->channels());
  ring->pull(reinterpret_cast<float*>(stream), frames, false);
}

}  // namespace

std::unique_ptr<AudioStream> SdlAudioOutput::open(int wantRate, int wantChannels,
                                                  AudioRing* ring, QString* error) {
  // SDL would otherwise take SIGINT and SIGTERM for itself and the program could not be stopped.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = QString::fromUtf8(SDL_GetError());
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = wantRate;
  want.format = AUDIO_F32SYS;
  want.channels = Uint8(wantChannels > 1 ? 2 : 1);
  want.samples = 1024;
  want.callback = sdlCallback;
  want.userdata = ring;
  // Rate and channel count may differ from what we ask; the filter graph converts to them.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0 || have.channels < 1 || have.channels > 2) {
    if (error) *error = QString::fromUtf8(SDL_GetError());
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused, so the ring has its real format before the first callback asks for
  // frames.
  ring->setFormat(have.freq, have.channels);
  auto stream = std::make_unique<SdlStream>(device, have.freq, have.channels);
  SDL_PauseAudioDevice(device, 0);
  return stream;
}

class ManualStream : public AudioStream {
 public:
  ManualStream(ManualAudioOutput* owner, AudioRing* ring) : owner_(owner), ring_(ring) {}
  ~ManualStream() override { owner_->detach(ring_); }
  int rate() const override { return owner_->rate(); }
  int channels() const override { return owner_->channels(); }

 private:
  ManualAudioOutput* owner_;
  AudioRing* ring_;
};

std::unique_ptr<AudioStream> ManualAudioOutput::open(int, int, AudioRing* ring, QString*) {
  ring->setFormat(rate_, channels_);
  std::lock_guard lock(mutex_);
  ring_ = ring;
  return std::make_unique<ManualStream>(this, ring);
}

void ManualAudioOutput::detach(AudioRing* ring) {
  std::lock_guard lock(mutex_);
  // A later open() may have put another ring here; closing the older stream must leave that one
  // attached.
  if (ring_ == ring) ring_ = nullptr;
}

std::vector<float> ManualAudioOutput::pump(double seconds) {
  const int frames = int(seconds * rate_ + 0.5);
  std::vector<float> out(size_t(frames) * channels_, 0.0f);
  std::lock_guard lock(mutex_);
  if (ring_) ring_->pull(out.data(), frames, true);
  return out;
}

}  // namespace media
