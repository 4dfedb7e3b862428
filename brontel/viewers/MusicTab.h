#pragma once
#include <QStringList>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;

namespace media {
class Player;
}

namespace brontel {

class MediaTrackBar;
class PlayerBars;
class PlayLists;
class SlideView;
struct SharedState;
class TabHost;

// The "Music" tab: the music player (MediaPlayer2) with its position and volume bars, and the
// slide show of an album with a music play list.
class MusicTab : public QWidget {
  Q_OBJECT
 public:
  explicit MusicTab(TabHost& host, QWidget* parent = nullptr);
  ~MusicTab() override;

  // Opens a music file and starts playing it. Returns false, leaving what played before, when
  // it cannot be opened.
  bool openMedia(const QString& path);
  bool isPlaying() const;
  // The tab became active: while playing, the position bar spans the duration.
  void activated();
  // The clock's tick while the tab is active: the position bar follows the player.
  void clockTick();

  media::Player* MediaPlayer2() const { return player_; }

  // Fills the transition list with the transition effects there are.
  void loadTransitions();
  // Fills the transition list of the slide show and selects its first entry.
  void setTransitions(const QStringList& names);
  // The one-pixel slider that the transition animation moves.
  QSlider* transitionSlider() const { return TrackBar5_; }

  // Connects the slide show's and the music list's controls to the play lists.
  void wirePlayLists(PlayLists& lists);
  // The size the slide show's pictures are prepared at.
  QSize slideCanvas() const;

 signals:
  // "Send": the playing song goes to a peer (whoever connects here).
  void sendRequested(const QString& path);
  void slideViewShown(bool shown);

 public slots:
  void PlayBtn2Click();
  void StopBtn2Click();
  void TrackBar3Change();
  void TrackBar4Change();
  void MGoBTNClick();
  void MStopBtnClick();
  void MAddBtnClick();
  void CMBPLYLSTChange();
  void CMBTIMEClick();
  void ListBox1Click();
  void TrackBar5Change();
  void SendMusBtnClick();

 private:
  TabHost& host_;
  SharedState& state_;
  media::Player* player_;
  MediaTrackBar* TrackBar3_;
  MediaTrackBar* TrackBar4_;
  std::unique_ptr<PlayerBars> bars_;
  QSlider* TrackBar5_;
  QComboBox* CMBALBUM_;
  QComboBox* CMBPLYLST_;
  QComboBox* CMBTIME_;
  QListWidget* ListBox1_;
  QPushButton* ImgeMGo_;
  QLabel* Label28_;
  QAction* label28Action_ = nullptr;
  SlideView* Image3_;
  SlideView* Image4_;
  SlideView* Image5_;
  PlayLists* lists_ = nullptr;
};

}  // namespace brontel
