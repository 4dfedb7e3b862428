/*
 * Runs a video list, or a slide show with a music list, from one timer and the players' end
 * signals. Timer2Timer passes a tick to the steps whose flag is set, and the finished signals
 * enter the same list steps with ended true. Both lists share MEDIA_CTN and MPLAY_CTN, so they
 * cannot run side by side, and starting one clears the other's flag. MPLAY_CTN is the entry now
 * playing for videos, but the entry to open next for music.
 */
#include "brontel/viewers/PlayLists.h"

#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "brontel/app/SharedState.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/viewers/SlideShow.h"
#include "platform/media/Player.h"

namespace brontel {

namespace {

const QString kNormalVideo = QStringLiteral("setpts=1.0*PTS");
const QString kNormalAudio = QStringLiteral("atempo=1.0");
constexpr int kVideoListPeriodMs = 2000;

bool fileThere(const QString& path) {
  const QString p = path.trimmed();
  return !p.isEmpty() && QFileInfo(p).isFile();
}

// The player has reached the end of what it plays, as far as a tick can tell without cutting
// the item short: nothing open, or a length that is not known.
bool tickSeesEnd(const media::Player& player) {
  if (!player.isOpen()) return true;
  const double duration = player.duration();
  // A known positive length gives false even after playback is over; that end arrives through the
  // finished signal instead.
  return std::isnan(duration) || duration <= 0.0;
}

}  // namespace

PlayLists::PlayLists(SharedState& state, Organizer& organizer, media::Player& video, media::Player& music,
                     QTimer& timer2, QObject* parent)
    : QObject(parent),
      s_(state),
      organizer_(organizer),
      video_(video),
      music_(music),
      timer2_(timer2),
      canvas_([] { return QSize(640, 480); }),
      show_(std::make_unique<SlideShow>()) {
  // Queued: the player is still inside its own end-of-stream handling when it reports the end.
  connect(&video_, &media::Player::finished, this, [this] {
    // The flag is read when the queued call runs, not when the player reports, so an end still
    // waiting when the list is stopped moves nothing on.
    if (s_.PLAY_VLIST_FLG) VideoListStep(true);
  }, Qt::QueuedConnection);
  connect(&music_, &media::Player::finished, this, [this] {
    if (s_.PLAY_MLIST_FLG) MusicListStep(true);
  }, Qt::QueuedConnection);
}

PlayLists::~PlayLists() = default;

// --- Lists -------------------------------------------------------------------------------------

void PlayLists::fillList(QString* entries, const QStringList& files) {
  // All slots are emptied first, so no entry of a longer earlier list outlives the refill.
  for (int i = 0; i < SharedState::kPlayListSlots; ++i) entries[i].clear();
  const int n = std::min<int>(files.size(), SharedState::kPlayListSlots);
  for (int i = 0; i < n; ++i) entries[i] = files[i];
  s_.MEDIA_CTN = n;
  if (files.size() > SharedState::kPlayListSlots)
    emit status(tr("Only the first %1 files of the list are played.").arg(SharedState::kPlayListSlots));
}

// Puts the position back to entry 0 as well as loading. fillList sets only the length, so
// setVideoList and setMusicList leave MPLAY_CTN as it was.
void PlayLists::loadList(QString* entries, const QString& topGroup, const QString& name) {
  s_.MPLAY_CTN = 0;
  s_.MEDIA_CTN = 0;
  // By name, whatever filter another tab left on the items.
  QStringList files;
  for (const ItemRecord& item : organizer_.itemsOf(topGroup, name)) files << item.filePath;
  fillList(entries, files);
  s_.MPLAY_CTN = 0;
}

void PlayLists::VideoPlayListLoad(const QString& name) { loadList(s_.VIDEO_ARR, kVideoLists, name); }
void PlayLists::MusicPlayListLoad(const QString& name) { loadList(s_.MUSIC_ARR, kMusicLists, name); }
void PlayLists::setVideoList(const QStringList& files) { fillList(s_.VIDEO_ARR, files); }
void PlayLists::setMusicList(const QStringList& files) { fillList(s_.MUSIC_ARR, files); }

// An unknown length (NaN) counts as something to close, while an open player that reports zero or
// less is left open.
void PlayLists::closeIfOpen(media::Player& player) {
  const double duration = player.duration();
  if (player.isOpen() && (duration > 0.0 || std::isnan(duration))) player.close();
}

bool PlayLists::openVideo(const QString& path) {
  video_.setOptions(QString());
  if (!video_.open(path)) return false;
  video_.play();
  video_.setVideoFilter(kNormalVideo);
  video_.setAudioFilter(kNormalAudio);
  emit videoOpened();
  return true;
}

bool PlayLists::openMusic(const QString& path) {
  music_.setOptions(QString());
  if (!music_.open(path)) return false;
  music_.play();
  emit musicOpened();
  return true;
}

// --- Video list --------------------------------------------------------------------------------

void PlayLists::ImageVLstGoClick(const QString& listName) {
  s_.FRMOPEN_FLG = false;
  if (listName.isEmpty()) return;
  s_.CURRVIDEO_PATH.clear();
  emit slideShowEnabled(false);
  VideoPlayListLoad(listName);
  timer2_.setInterval(kVideoListPeriodMs);
  video_.pause();
  closeIfOpen(video_);
  const QString first = s_.VIDEO_ARR[s_.MPLAY_CTN];
  if (!fileThere(first)) {
    emit warning(tr("File Not Found. Please Add to Play List."));
    // Undoes the disabling above, since no list starts.
    emit slideShowEnabled(true);
    return;
  }
  if (show_->running()) show_->stop();  // the music plays on, the pictures stop
  // The result is not checked: if the video does not open, the next tick finds no open player and
  // VideoListStep moves on.
  openVideo(first);
  s_.CURRVIDEO_PATH = s_.CURRENT_PATH = first;
  s_.PLAY_VLIST_FLG = true;
  s_.PLAY_MLIST_FLG = false;
}

// Moves from the playing entry to the one after it. With three entries and MPLAY_CTN at 0, an end
// checks that file 0 still exists, raises MPLAY_CTN to 1, closes the player and opens entry 1. If
// file 1 is missing nothing is opened; the next tick then finds the current entry missing, ends
// the list and enables the slide show again.
void PlayLists::VideoListStep(bool ended) {
  if (s_.MEDIA_CTN <= 0) return;
  if ((ended || tickSeesEnd(video_)) && s_.MPLAY_CTN < s_.MEDIA_CTN) {
    if (!fileThere(s_.VIDEO_ARR[s_.MPLAY_CTN])) {
      s_.PLAY_VLIST_FLG = false;
      emit slideShowEnabled(true);
      return;
    }
    ++s_.MPLAY_CTN;
    closeIfOpen(video_);
    const QString next = s_.VIDEO_ARR[s_.MPLAY_CTN];
    if (fileThere(next) && openVideo(next)) s_.CURRVIDEO_PATH = s_.CURRENT_PATH = next;
  } else if (s_.MPLAY_CTN > s_.MEDIA_CTN) {
    s_.PLAY_VLIST_FLG = false;
    emit slideShowEnabled(true);
  }
}

// --- Slide show and music list -----------------------------------------------------------------

void PlayLists::CMBTIMEClick(const QString& entry) {
  bool ok = false;
  const QString number = entry.section(u' ', 0, 0);
  const int seconds = number.toInt(&ok);
  if (!ok || seconds <= 0) return;
  s_.CURRTIME = number;
  s_.CURRTIME2 = seconds;
  timer2_.setInterval(seconds * 1000);
}

void PlayLists::ListBox1Click(const QString& transition) { s_.CURRTRAN = transition; }

// Loads the music list, starts the pictures, then opens the first song. A time entry that
// CMBTIMEClick rejects does not stop the start; the earlier CURRTIME2 applies then.
void PlayLists::MGoBTNClick(const QString& album, const QString& musicList, const QString& transition,
                            const QString& timeEntry) {
  // SlideShowStep does nothing while this flag is set, so it has to be cleared before the first
  // step below.
  s_.FRMOPEN_FLG = false;
  if (album.isEmpty() || musicList.isEmpty() || transition.isEmpty()) return;
  emit runPlayListEnabled(false);
  s_.CURR_ALBUM = album;
  s_.CURRMUSIC_PATH.clear();
  s_.CURRTRAN = transition;
  CMBTIMEClick(timeEntry);
  MusicPlayListLoad(musicList);

  emit showStarted();
  const bool started = show_->start(
      [this, album] {
        QStringList paths;
        for (const ItemRecord& item : organizer_.itemsOf(kAlbums, album)) paths << item.filePath;
        return paths;
      },
      canvas_());
  if (!show_->failures().isEmpty()) emit status(tr("Cannot show %1").arg(show_->failures().join(QStringLiteral("; "))));
  if (started) {
    s_.HLDPATH = show_->targetPath();
    shown_ = show_->target();
    emit pictureChanged(shown_);
    // Steps at once instead of waiting for a tick. In this first step the previous and next
    // pictures are the same one.
    SlideShowStep();
  } else {
    // Only the pictures stay away: the music list plays, and Stop ends it as it ends a show.
    emit showStopped();
    emit runPlayListEnabled(true);
    emit warning(tr("No picture of the album - %1 - can be shown.").arg(album));
  }
  s_.PLAY_MLIST_FLG = true;

  closeIfOpen(music_);
  const QString first = s_.MUSIC_ARR[0].trimmed();
  if (first.isEmpty()) {
    emit status(tr("The music play list - %1 - has no files to play.").arg(musicList));
  } else if (openMusic(first)) {
    s_.CURRMUSIC_PATH = s_.CURRENT_PATH = first;
  }
  s_.MPLAY_CTN = 1;  // the entry to open next
  // Matters when the time entry was rejected: the timer may still have the 2000 ms period of a
  // video list.
  timer2_.setInterval(s_.CURRTIME2 * 1000);
  s_.PLAY_VLIST_FLG = false;
}

// The music is paused, not closed. With the flag off, neither ticks nor a late end report step the
// list again.
void PlayLists::MStopBtnClick() {
  s_.PLAY_MLIST_FLG = false;
  music_.pause();
  endShow();
  emit showStopped();
}

// Ends only the pictures and gives both start controls back. SlideShowStep also uses it when no
// picture is left; PLAY_MLIST_FLG stays set there, so the music goes on.
void PlayLists::endShow() {
  show_->stop();
  emit runPlayListEnabled(true);
  emit slideShowEnabled(true);
}

bool PlayLists::showRunning() const { return show_->running(); }
QImage PlayLists::previousPicture() const { return show_->from(); }
QImage PlayLists::nextPicture() const { return show_->target(); }

void PlayLists::Timer2Timer() {
  // This flag gates the pictures as well as the music, so when MusicListStep clears it over a
  // missing file, both stop.
  if (s_.PLAY_MLIST_FLG) {
    SlideShowStep();
    MusicListStep();
  }
  if (s_.PLAY_VLIST_FLG) VideoListStep();
}

void PlayLists::SlideShowStep() {
  if (s_.FRMOPEN_FLG || !show_->running()) return;
  // Counts from the picture prefetched during this step; the one about to be shown was already
  // prepared at the earlier size.
  show_->setCanvas(canvas_());
  const SlideShow::Step step = show_->step();
  if (!show_->failures().isEmpty())
    emit status(tr("Cannot show %1").arg(show_->failures().join(QStringLiteral("; "))));
  switch (step) {
    case SlideShow::Step::Wrapped:
      return;  // nothing new in this tick; the album starts anew at the next one
    case SlideShow::Step::NothingLeft:
      endShow();
      emit status(tr("No picture of the album - %1 - can be shown.").arg(s_.CURR_ALBUM));
      return;
    case SlideShow::Step::Shown:
      break;
  }
  // Built anew for each picture, which is how a transition chosen during the show takes effect at
  // the next one.
  tranFilter_ = filters::Filter::transition(s_.CURRTRAN);
  emit slidesPrepared(show_->from(), show_->target());
  s_.HLDPATH = show_->targetPath();
  // Only the starting frame is made here. The later progress values have to come from whoever
  // handles transitionStarted.
  ApplyTransition(0);
  emit transitionStarted();
}

// Calls that arrive after the show has stopped are ignored. If the filter throws, the last good
// picture stays in shown_ and the error text goes out as a status.
void PlayLists::ApplyTransition(int progress) {
  if (!tranFilter_ || !show_->running()) return;
  try {
    tranFilter_->setValue(QStringLiteral("Progress"), progress);
    tranFilter_->setInput(show_->from());
    tranFilter_->setTarget(show_->target());
    shown_ = tranFilter_->output();
  } catch (const std::exception& e) {
    emit status(QString::fromUtf8(e.what()));
    return;
  }
  emit pictureChanged(shown_);
}

// With three songs, MPLAY_CTN is 1 while entry 0 plays. The first end opens entry 1 and leaves 2,
// the second opens entry 2 and leaves 3; after that the limit check returns early. PLAY_MLIST_FLG
// stays set, so the pictures go on after the last song.
void PlayLists::MusicListStep(bool ended) {
  if (s_.MEDIA_CTN <= 0) return;
  if (!(ended || tickSeesEnd(music_)) || s_.MPLAY_CTN >= s_.MEDIA_CTN) return;
  const QString entry = s_.MUSIC_ARR[s_.MPLAY_CTN].trimmed();
  if (!fileThere(entry)) {
    // A missing file ends the whole show, unlike a file that is there but cannot be opened, which
    // is passed over.
    s_.PLAY_MLIST_FLG = false;
    endShow();
    return;
  }
  music_.pause();
  closeIfOpen(music_);
  // On even when the song cannot be opened (the player says why), so one bad file does not
  // stop the list on every tick.
  ++s_.MPLAY_CTN;
  if (openMusic(entry)) s_.CURRMUSIC_PATH = s_.CURRENT_PATH = entry;
}

// --- Add ---------------------------------------------------------------------------------------

void addPlayingToList(TabHost& host, const QString& topGroup, const QString& listName, const QString& path) {
  if (listName.isEmpty()) return;
  if (path.trimmed().isEmpty()) {
    host.showStatus(QObject::tr("Nothing is playing to add to the list."));
    return;
  }
  host.state().CURRENT_GROUP = topGroup;
  host.state().CURRENTGRP_NAME = listName;
  // The name is what follows the last delimiter: with "/", "/media/a.mp3" gives "a.mp3". A path
  // without a delimiter is its own name.
  const int slash = path.lastIndexOf(host.state().FILE_DELIM2);
  if (host.AddFileToGroup(slash < 0 ? path : path.mid(slash + 1), path)) host.rebuildOrganizerTree();
}

}  // namespace brontel
