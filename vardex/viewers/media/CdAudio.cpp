/*
 * Plays an audio CD through a media::Player, mapping tracks counted from 1 onto chapters counted
 * from 0. MediaDevices is found or created under the frame widget and makes the CdAudio when it is
 * first asked for.
 */
#include "vardex/viewers/media/CdAudio.h"

#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include <QWidget>

#include "vardex/app/FrameHost.h"

namespace vardex {

CdAudio::CdAudio(media::AudioOutput* audio, QObject* parent)
    : QObject(parent),
      player_(audio ? std::make_unique<media::Player>(audio, nullptr) : std::make_unique<media::Player>()) {
  setObjectName(QStringLiteral("MMControl1"));
}

CdAudio::~CdAudio() = default;

bool CdAudio::open(const QString& device) {
  lastError_.clear();
  if (!player_->openCd(device)) {
    lastError_ = player_->lastError();
    return false;
  }
  // A disc that opens but has no chapters counts as a failure, so it is closed again before
  // returning.
  if (player_->chapters().isEmpty()) {
    player_->close();
    lastError_ = QStringLiteral("No audio tracks on the disc in %1").arg(device);
    return false;
  }
  player_->pause();
  return true;
}

bool CdAudio::isOpen() const { return player_->isOpen(); }

void CdAudio::close() { player_->close(); }

int CdAudio::trackCount() const { return int(player_->chapters().size()); }

int CdAudio::track() const { return player_->currentChapter() + 1; }

bool CdAudio::playTrack(int track) {
  if (!player_->seekChapter(track - 1)) return false;
  player_->play();
  return true;
}

void CdAudio::play() { player_->play(); }
void CdAudio::pause() { player_->pause(); }

void CdAudio::stop() {
  if (!isOpen()) return;
  player_->pause();
  // Goes back to the start of the current track, not of the disc.
  player_->seekChapter(std::max(0, track() - 1));
}

void CdAudio::nextTrack() {
  if (!isOpen()) return;
  const bool playing = player_->isPlaying();
  // track() is already the index of the next chapter: on track 3 (chapter 2) this seeks chapter 3,
  // which is track 4. A paused disc stays paused.
  if (player_->seekChapter(track()) && playing) player_->play();
}

void CdAudio::previousTrack() {
  if (!isOpen()) return;
  const bool playing = player_->isPlaying();
  // On track 3 this seeks chapter 1, which is track 2; on track 1 the limit of 0 restarts that
  // track.
  if (player_->seekChapter(std::max(0, track() - 2)) && playing) player_->play();
}

MediaDevices::MediaDevices(FrameHost& host) : QObject(host.frameWidget()), host_(host) {
  setObjectName(QStringLiteral("MediaDevices"));
}

MediaDevices& MediaDevices::of(FrameHost& host) {
  if (auto* d = host.frameWidget()->findChild<MediaDevices*>(QStringLiteral("MediaDevices"), Qt::FindDirectChildrenOnly)) return *d;
  return *new MediaDevices(host);
}

CdAudio* MediaDevices::cd() {
  // The output is read only here, so a later setAudioOutput does not reach a CD device that
  // already exists.
  if (!cd_) cd_ = new CdAudio(audio_, host_.frameWidget());
  return cd_;
}

}  // namespace vardex
