#pragma once
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace media {
class Player;
class VideoView;
}

namespace brontel {

class MediaTrackBar;
class PlayerBars;
class PlayLists;
struct SharedState;
class TabHost;

// The "Videos" tab: the video player (MediaPlayer1, shown in MediaPlayerControl1) with its
// position and volume bars, frame step, half and double speed, and the frame capture.
class VideosTab : public QWidget {
  Q_OBJECT
 public:
  explicit VideosTab(TabHost& host, QWidget* parent = nullptr);
  ~VideosTab() override;

  // Opens a video file or address and plays it at normal speed. Returns false, leaving what
  // played before, when it cannot be opened.
  bool openMedia(const QString& path);
  bool isPlaying() const;
  // The video view shows only while the tab is active.
  void setViewVisible(bool visible);
  // The tab became active: while playing, the position bar spans the duration.
  void activated();
  // The clock's tick while the tab is active: the position bar follows the player.
  void clockTick();

  media::Player* MediaPlayer1() const { return player_; }

  // Connects the video play list's controls to the play lists.
  void wirePlayLists(PlayLists& lists);

 signals:
  // "Send": the playing video goes to a peer (whoever connects here).
  void sendRequested(const QString& path);

 public slots:
  void PlayBtnClick();
  void StopBtnClick();
  void StepFrwdBtnClick();
  void SlowBtnClick();
  void FastBtnClick();
  void CaptureBtnClick();
  void TrackBar1Change();
  void TrackBar2Change();
  void ImageVLstGoClick();
  void AddPLstBtnClick();
  void CMBVPLSTChange();
  void SendVidBtnClick();

 private:
  void setSpeed(const QString& videoFilter, const QString& audioFilter);

  TabHost& host_;

  SharedState& state_;
  media::Player* player_;
  media::VideoView* MediaPlayerControl1_;
  MediaTrackBar* TrackBar1_;
  MediaTrackBar* TrackBar2_;
  std::unique_ptr<PlayerBars> bars_;
  QComboBox* CMBVPLST_;
  QPushButton* ImageVLstGo_;
  QLabel* Label29_;
  QAction* label29Action_ = nullptr;
  PlayLists* lists_ = nullptr;
};

}  // namespace brontel
