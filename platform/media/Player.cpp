/*
 * Plays one source from the owner's thread: a timer calls present(), which compares queued
 * pictures with a master clock, shows the one due and notices the end. The sound leads the clock
 * while it lasts; other clocks stand in without it or after it. A seek, a repeat or a filter
 * change during playback goes through startEpoch(), whose new number lets pictures of the earlier
 * stretch be told apart and dropped.
 */
#include "platform/media/Player.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/media/AudioOutput.h"
#include "platform/media/FilterGraph.h"
#include "platform/media/Session.h"

namespace media {

namespace {
constexpr int kPresentIntervalMs = 10;
// The longest a frame step may hold up the calling thread.
constexpr int kStepWaitMs = 5000;
}

Player::Player(QObject* parent)
    : QObject(parent),
      ownAudio_(std::make_unique<SdlAudioOutput>()),
      ownClock_(std::make_unique<MonotonicClock>()),
      audio_(ownAudio_.get()),
      clock_(ownClock_.get()),
      videoClock_(clock_),
      afterAudio_(clock_),
      silentAudio_(clock_) {
  startPresenter();
}

// A null clock falls back to an own monotonic one. clock_ is declared before the three playback
// clocks, so it is already set when they are constructed from it.
Player::Player(AudioOutput* audio, Clock* clock, QObject* parent)
    : QObject(parent),
      ownClock_(clock ? nullptr : std::make_unique<MonotonicClock>()),
      audio_(audio),
      clock_(clock ? clock : ownClock_.get()),
      videoClock_(clock_),
      afterAudio_(clock_),
      silentAudio_(clock_) {
  startPresenter();
}

void Player::startPresenter() {
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kPresentIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &Player::present);
}

// The session goes first, while the audio output and clocks are still alive.
Player::~Player() { session_.reset(); }

void Player::fail(const QString& message) {
  lastError_ = message;
  emit errorOccurred(message);
}

bool Player::open(const QString& source) { return openWith(source, false); }

bool Player::openCd(const QString& device) { return openWith(device, true); }

bool Player::openWith(const QString& source, bool cd) {
  SessionConfig config;
  config.source = source;
  config.cdAudio = cd;
  config.options = options_;
  config.readTimeoutMs = readTimeoutMs_;
  config.videoFilter = videoFilter_;
  config.audioFilter = audioFilter_;
  config.audio = audio_;
  config.decoderThreads = decoderThreads_;
  QString error;
  // Nothing of the player changes until this has succeeded, which is why a failed open leaves the
  // current source playing.
  std::unique_ptr<Session> next = Session::open(config, &error);
  if (!next) {
    fail(error);
    return false;
  }
  session_ = std::move(next);  // the previous source stops only now
  source_ = source;
  image_ = QImage();
  ++epoch_;
  origin_ = 0.0;
  shownInEpoch_ = videoEnded_ = atEnd_ = false;
  videoClock_.stop();
  afterAudio_.stop();
  silentAudio_.stop();
  // Set before the start, so that the first sound already has the right volume.
  session_->ring().setVolume(float(volume_));
  session_->start(epoch_);
  playing_ = true;
  applyRunning();
  timer_.start();
  emit frameChanged();
  return true;
}

// Volume, filter texts and options stay for the next open.
void Player::close() {
  timer_.stop();
  session_.reset();
  source_.clear();
  playing_ = atEnd_ = false;
  image_ = QImage();
  emit frameChanged();
}

// Brings the ring and the three clocks in line with playing_; call it after changing that flag.
void Player::applyRunning() {
  if (!session_) return;
  session_->ring().setPaused(!playing_);
  videoClock_.setRunning(playing_);
  afterAudio_.setRunning(playing_);
  silentAudio_.setRunning(playing_);
}

void Player::play() {
  if (!session_) return;
  if (atEnd_ && session_->seekable()) startEpoch(0.0, true);  // Play at the end starts over
  atEnd_ = false;
  playing_ = true;
  applyRunning();
  timer_.start();
}

// The timer is left running: present() stops it once the stretch has its first picture on show.
void Player::pause() {
  playing_ = false;
  applyRunning();
}

// Begins a new stretch of playback at `origin`. With `seek` false the source is not moved, which
// lets a filter change work on a live stream.
void Player::startEpoch(double origin, bool seek) {
  ++epoch_;
  // Queue and ring must know the new number before the session works under it, or the queue would
  // refuse the first new pictures.
  session_->frames().reset(epoch_);
  session_->ring().reset(epoch_, origin);
  session_->beginEpoch(epoch_, origin, seek);
  origin_ = origin;
  shownInEpoch_ = videoEnded_ = atEnd_ = false;
  videoClock_.stop();
  afterAudio_.stop();
  silentAudio_.stop();
  timer_.start();  // the first picture of the stretch is shown even while paused
}

double Player::duration() const { return session_ ? session_->duration() : 0.0; }
double Player::frameDuration() const { return session_ ? session_->frameDuration() : 0.0; }
bool Player::hasVideo() const { return session_ && session_->hasVideo(); }
bool Player::hasAudio() const { return session_ && session_->hasAudio(); }
int Player::audioRate() const { return hasAudio() ? session_->ring().rate() : 0; }
int Player::audioChannels() const { return hasAudio() ? session_->ring().channels() : 0; }

// Follows the sound once it has started, else the picture shown, else the origin: after a seek to
// 30 s it reports 30 until one of them arrives. When the sound has ended, the larger of the two
// counts, so later pictures move the position on and it does not fall back.
double Player::position() const {
  if (!session_) return 0.0;
  if (atEnd_) return endPosition_;
  AudioRing& ring = session_->ring();
  const bool fromSound = session_->hasAudio() && ring.started();
  double pos = fromSound ? ring.sourcePosition() : origin_;
  if (shownInEpoch_ && (!fromSound || ring.ended())) pos = fromSound ? std::max(pos, shownSource_) : shownSource_;
  return pos;
}

void Player::setPosition(double seconds) {
  if (!session_ || !session_->seekable() || !std::isfinite(seconds)) return;
  startEpoch(std::clamp(seconds, 0.0, session_->duration()), true);
}

void Player::setVolume(double volume) {
  // NaN and infinity become full volume before the clamp, which could not sort out a NaN.
  volume_ = std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0);
  if (session_) session_->ring().setVolume(float(volume_));
}

bool Player::setVideoFilter(const QString& text) { return setFilter(&videoFilter_, text, true); }

bool Player::setAudioFilter(const QString& text) { return setFilter(&audioFilter_, text, false); }

// The text is tried on a graph first and stored only when it builds, so a bad one leaves both the
// setting and the playback alone.
bool Player::setFilter(QString* current, const QString& text, bool video) {
  if (text == *current) return true;  // the graph that runs is already this one
  QString why;
  bool ok;
  if (session_) {
    ok = video ? session_->checkVideoFilter(text, &why) : session_->checkAudioFilter(text, &why);
  } else {
    AudioInput sound;
    av_channel_layout_default(&sound.layout, 2);
    ok = video ? FilterGraph().buildVideo(VideoInput{}, text, &why) : FilterGraph().buildAudio(sound, text, &why);
  }
  if (!ok) {
    fail(why);
    return false;
  }
  *current = text;
  // At the end of the source the texts are only handed over; a new stretch would clear atEnd_.
  if (session_) {
    session_->setFilters(videoFilter_, audioFilter_);
    // A new graph restarts the timing, so what is queued under the old one goes.
    if (!atEnd_) startEpoch(position(), session_->seekable());
  }
  return true;
}

// Gives the time that the pictures' playTime is compared with; needs an open session. If the sound
// ends at 12.0 s and the pictures run to 12.5 s, afterAudio_ takes over at 12.0 without a jump.
double Player::masterClock() {
  if (session_->hasAudio()) {
    AudioRing& ring = session_->ring();
    if (!ring.ended()) return ring.playedSeconds();
    // Pictures that outlast the sound go on from where the sound stopped.
    if (!afterAudio_.started()) {
      afterAudio_.restartAt(ring.playedSeconds());
      afterAudio_.setRunning(playing_);
    }
    return afterAudio_.now();
  }
  return videoClock_.now();
}

// With no output to pull the ring, its played time would stand still and the pictures with it, so
// the sound due by the clock is discarded here.
void Player::drainSilentAudio() {
  if (!session_->silentAudio()) return;
  if (!silentAudio_.started()) {
    silentAudio_.restartAt(0.0);
    silentAudio_.setRunning(playing_);
  }
  AudioRing& ring = session_->ring();
  // At 48000 Hz, a clock of 2.00 s against 1.95 s played makes 2400 samples per channel due. One
  // call takes at most a second's worth, so a long stall is made up over several.
  const long long due = std::llround((silentAudio_.now() - ring.playedSeconds()) * ring.rate());
  if (due > 0) ring.pull(nullptr, int(std::min<long long>(due, ring.rate())), false);
}

void Player::showFrame(const VideoFrame& frame) {
  image_ = frame.image;
  aspect_ = frame.aspect;
  shownSource_ = frame.sourceTime;
  shownInEpoch_ = true;
  // The clock starts with the first picture and at its time, so the wait for the decoder does not
  // make the next ones late.
  if (!session_->hasAudio() && !videoClock_.started()) {
    videoClock_.restartAt(frame.playTime);
    videoClock_.setRunning(playing_);
  }
  emit frameChanged();
}

void Player::present() {
  if (!session_) return;
  if (const QString error = session_->takeError(); !error.isEmpty()) fail(error);
  // Comes before the clock is read, because draining moves the ring's played time on.
  drainSilentAudio();
  const double clock = masterClock();
  FrameQueue& queue = session_->frames();
  std::optional<VideoFrame> due;
  VideoFrame f;
  // Overdue pictures are skipped in favour of the newest one due. With the clock at 1.00 and 0.92,
  // 0.96 and 1.04 queued, the first two are taken, 0.96 is shown and 1.04 stays.
  while (queue.peek(&f)) {
    if (f.epoch != epoch_) {
      queue.popFront();
      continue;
    }
    if (f.endOfStream) {
      queue.popFront();
      videoEnded_ = true;
      break;
    }
    // The first picture after an open or a seek shows at once, also while paused.
    if ((!shownInEpoch_ && !due) || (playing_ && f.playTime <= clock)) {
      due = f;
      queue.popFront();
      // While paused only one picture is taken; the next is left for stepFrame().
      if (!playing_) break;
      continue;
    }
    break;
  }
  if (due) showFrame(*due);
  if (playing_) {
    const bool soundDone = !session_->hasAudio() || session_->ring().ended();
    const bool pictureDone = !session_->hasVideo() || videoEnded_;
    if (soundDone && pictureDone && repeat_ && session_->seekable()) {
      startEpoch(0.0, true);
      applyRunning();
      emit looped();
    } else if (soundDone && pictureDone) {
      // Must be read before atEnd_ is set, since position() then returns endPosition_ itself. A
      // source of unknown length ends at the last position reached.
      endPosition_ = std::isfinite(duration()) ? duration() : position();
      playing_ = false;
      applyRunning();
      atEnd_ = true;
      emit finished();
    }
  }
  // Paused with its picture on show: nothing to do until the next play or seek.
  if (!playing_ && (shownInEpoch_ || !session_->hasVideo())) timer_.stop();
}

bool Player::stepFrame() {
  if (!session_ || !session_->hasVideo()) return false;
  if (playing_) pause();
  // Shows the stretch's first picture if that is still outstanding, so the step counts from it.
  present();
  return awaitFrame();
}

bool Player::previousFrame() {
  if (!session_ || !session_->hasVideo() || !session_->seekable()) return false;
  if (playing_) pause();
  present();
  const double shown = shownInEpoch_ ? shownSource_ : position();
  // At 0.04 s a frame, a picture at 0.04 leads to 0.0, while one at 0.0 gives -0.04, below the
  // limit of -0.02. The half frame allows for a first picture slightly off zero.
  const double target = shown - frameDuration();
  // The first picture has none before it.
  if (target < -frameDuration() / 2) return false;
  startEpoch(std::max(0.0, target), true);
  return awaitFrame();
}

// Takes the next picture of the current stretch off the queue and shows it, waiting for the
// decoder up to a bound; the sound is moved on to the same place.
bool Player::awaitFrame() {
  FrameQueue& queue = session_->frames();
  VideoFrame f;
  // At most 100 rounds of up to 50 ms; a leftover picture of an older epoch uses up a round too.
  for (int waited = 0; waited < kStepWaitMs; waited += 50) {
    if (!queue.waitFront(&f, 50)) continue;
    queue.popFront();
    if (f.epoch != epoch_) continue;
    if (f.endOfStream) {
      videoEnded_ = true;
      return false;
    }
    showFrame(f);
    // Drops the sound before this picture, so that play() resumes with both in step.
    if (session_->hasAudio()) session_->ring().discardUntil(f.playTime);
    else videoClock_.restartAt(f.playTime);
    return true;
  }
  return false;
}

QList<double> Player::chapters() const {
  QList<double> out;
  if (session_)
    for (double start : session_->chapters()) out << start;
  return out;
}

// The last start not after the position wins, which relies on ascending starts. The millisecond of
// slack puts 179.9995 in a chapter starting at 180.0, so rounding after a seek does not name the
// one before.
int Player::currentChapter() const {
  if (!session_) return -1;
  const std::vector<double>& starts = session_->chapters();
  const double at = position();
  int current = -1;
  for (size_t i = 0; i < starts.size(); ++i)
    if (starts[i] <= at + 1e-3) current = int(i);
  return current;
}

// Playing or paused stays as it was; when paused, the chapter's first picture is still shown.
bool Player::seekChapter(int index) {
  if (!session_ || index < 0 || size_t(index) >= session_->chapters().size() || !session_->seekable())
    return false;
  startEpoch(session_->chapters()[size_t(index)], true);
  applyRunning();
  return true;
}

bool Player::readAtEnd() const { return session_ && session_->demuxAtEnd(); }

}  // namespace media
