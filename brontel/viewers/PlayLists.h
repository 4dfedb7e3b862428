#pragma once
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/filters/Filter.h"

class QTimer;

namespace media {
class Player;
}

namespace brontel {

class Organizer;
class SlideShow;
struct SharedState;
class TabHost;
struct SharedState;

// The play lists and the slide show: a video list of the organizer played one video after
// another, and an album shown picture after picture, each blended into the next, while a music
// list plays. It works on the shared fields (VIDEO_ARR, MUSIC_ARR, MEDIA_CTN, MPLAY_CTN and the
// flags) and the two players; the tabs pass in what their controls chose and show what the
// signals say, so everything here runs without a window.
class PlayLists : public QObject {
  Q_OBJECT
 public:
  static inline const QString kVideoLists = QStringLiteral("Video Play Lists");
  static inline const QString kMusicLists = QStringLiteral("Music Play Lists");
  static inline const QString kAlbums = QStringLiteral("Photo Albums");
  static constexpr int kTransitionMs = 5000;

  PlayLists(SharedState& state, Organizer& organizer, media::Player& video, media::Player& music,
            QTimer& timer2, QObject* parent = nullptr);
  ~PlayLists() override;

  // The size the slide show's pictures are prepared at (the view's size when a show starts).
  void setCanvasSource(std::function<QSize()> canvas) { canvas_ = std::move(canvas); }

  // Loading a list of the organizer into VIDEO_ARR or MUSIC_ARR (MEDIA_CTN its length).
  void VideoPlayListLoad(const QString& name);
  void MusicPlayListLoad(const QString& name);
  // The Open command's several files: they become the list, the other entries emptied.
  void setVideoList(const QStringList& files);
  void setMusicList(const QStringList& files);

  // "Run PlayList" with the chosen list (empty when none is chosen).
  void ImageVLstGoClick(const QString& listName);
  // The slide show with the chosen album, music list, transition and duration entry; it does
  // not start unless all four are chosen.
  void MGoBTNClick(const QString& album, const QString& musicList, const QString& transition,
                   const QString& timeEntry);
  void MStopBtnClick();
  // A duration entry ("5 Seconds"): the display time, and Timer2's period at once.
  void CMBTIMEClick(const QString& entry);
  // Takes effect at the next picture.
  void ListBox1Click(const QString& transition);

  void Timer2Timer();
  // `ended`: the player reported the end of the playing item.
  void VideoListStep(bool ended = false);
  void MusicListStep(bool ended = false);
  void SlideShowStep();
  // Shows the transition of the prepared pictures at `progress` (0..100).
  void ApplyTransition(int progress);

  bool showRunning() const;
  QImage previousPicture() const;  // what Image4 holds
  QImage nextPicture() const;      // what Image5 holds
  QImage shownPicture() const { return shown_; }

 signals:
  void runPlayListEnabled(bool enabled);  // ImageVLstGo
  void slideShowEnabled(bool enabled);    // ImgeMGo
  void warning(const QString& text);
  void status(const QString& text);
  void videoOpened();
  void musicOpened();
  void showStarted();
  void showStopped();
  void slidesPrepared(const QImage& previous, const QImage& next);
  void transitionStarted();
  void pictureChanged(const QImage& picture);

 private:
  void loadList(QString* entries, const QString& topGroup, const QString& name);
  void fillList(QString* entries, const QStringList& files);
  bool openVideo(const QString& path);
  bool openMusic(const QString& path);
  void endShow();
  void closeIfOpen(media::Player& player);

  SharedState& s_;
  Organizer& organizer_;
  media::Player& video_;
  media::Player& music_;
  QTimer& timer2_;
  std::function<QSize()> canvas_;
  std::unique_ptr<SlideShow> show_;
  std::optional<filters::Filter> tranFilter_;  // TranFilter; its rec() is TranRec
  QImage shown_;
};

// The media tabs' "Add": the playing file goes into the chosen list of `topGroup` and the
// organizer tree is rebuilt. Nothing is added when nothing has played.
void addPlayingToList(TabHost& host, const QString& topGroup, const QString& listName, const QString& path);

}  // namespace brontel
