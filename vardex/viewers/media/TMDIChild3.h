#pragma once
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "vardex/viewers/media/SlideShow.h"
#include "vardex/app/KeyClaim.h"

class QAction;
class QMdiSubWindow;
class QMenuBar;
class QLabel;
class QSlider;
class QTimer;
class QToolBar;
class QToolButton;

namespace media {
class VideoView;
}

class QSpacerItem;

namespace vardex {

class CdAudio;
class GradientPanel;
class MediaControl;
class FrameHost;

// "Play Music and Multimedia": one video, music or sound file, or a CD track, with transport,
// frame steps, a selection saved as AVI, capture, repeat, mute, volume and position. Music and
// sound show a panel cycling through the scheme's colours; the window opened for a play list's
// first entry plays the list and, for a music list, the slide show of an album.
class TMDIChild3 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild3(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild3() override;

  MediaControl* MediaPlayer1 = nullptr;
  media::VideoView* VideoView1 = nullptr;
  SlideView* Image1 = nullptr;
  GradientPanel* Frame1 = nullptr;
  QTimer* Timer1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QToolButton *PlayBtn = nullptr, *PauseBtn = nullptr, *StopBtn = nullptr, *PrevBtn = nullptr,
              *MedStrtBtn = nullptr, *MedLastBtn = nullptr, *NextBtn = nullptr,
              *CaptureBtn = nullptr, *ReptBtn = nullptr, *MedMaxBtn = nullptr, *MuteBtn = nullptr,
              *PrevFrameBtn = nullptr, *NextFrameBtn = nullptr, *MedBtnSave = nullptr,
              *AddMedBtn = nullptr;
  QSlider* TrackBar1 = nullptr;  // volume, −10000..0
  QSlider* TrackBar2 = nullptr;  // position, 0..10000
  QAction *ContinousPlay1 = nullptr, *Stop1 = nullptr, *MaximizePlayer1 = nullptr,
          *ReducePlayerSize1 = nullptr, *ShowStatusBar1 = nullptr, *ShowControlBar1 = nullptr,
          *SearchforHelpTopic1 = nullptr;

  // Window state.
  qint64 FILE_SIZE = 0;
  QString FILE_EXT;
  bool VIDEO_FLG = false, MUSIC_FLG = false, SOUND_FLG = false;
  bool CONTINUOUS_FLG = false, MUTE_FLG = false, FIT_FLG = false;
  bool CDAUDIO_FLG = false;  // this window's own copy, taken at show
  int PLAYLIST_POS = 0;
  int SHADER_STEP = 0;

  // This window plays the list (it was opened for its first entry) and its slide show.
  bool ownsPlayList() const { return ownsList_; }
  bool ownsSlideShow() const { return ownsShow_; }
  const SlideShow& slideShow() const { return slides_; }
  CdAudio* cd() const;

  // Tests make the AVI file's writes fail through it (see media::ExportRequest::writeCheck).
  std::function<bool(long long, int)> exportWriteCheck;

 signals:
  // A selection saved as AVI has been written (ok) or has failed (the user was told why).
  void selectionSaved(bool ok, const QString& message);

 public slots:
  void FormShow();
  void FormActivate();
  void InitColors();
  void PlayBtnClick();
  void PauseBtnClick();
  void StopBtnClick();
  void Stop1Click();
  void PrevBtnClick();
  void MedStrtBtnClick();
  void MedLastBtnClick();
  void NextBtnClick();
  void CaptureBtnClick();
  void ReptBtnClick();
  void MedMaxBtnClick();
  void TrackBar1Change(int position);
  void MuteBtnClick();
  void PrevFrameBtnClick();
  void TrackBar2Change(int position);
  void NextFrameBtnClick();
  void MedBtnSaveClick();
  void AddMedBtnClick();
  void MaximizePlayer1Click();
  void ReducePlayerSize1Click();
  void HelpTableofContents1Click();
  void HelpwtihMultimediaPlayer1Click();
  void GettingStarted1Click();
  void QuickTips1Click();
  void AboutBrontel1Click();
  void MediaPlayer1StateChanged(int previous, int current);
  void MediaPlayer1TrackingPositionChanged(int position);
  void MediaPlayer1EndOfFile();
  void Timer1Timer();
  void CycleShaderColors();
  void ShowNextSlide();
  bool ShowSlide(const QString& fileName);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  void openCd();
  void showStatus(const QString& text);
  // Why a file cannot be played: whole on a line of the window above its controls, and short
  // (the file's name and the reason) on the status bar, whose first panel is narrow at the
  // main window's default size. An empty reason takes the note away.
  void showPlayProblem(const QString& file, const QString& reason);
  void setButtonPicture(QToolButton* button, const char* name);
  void applyFit();
  // The player fills the room above the tool bar, or (reduced) keeps the size FormResize gives
  // it at the window's top left.
  void placePlayer();
  void FormResize();
  void showKindView();
  void enableFileControls(bool on);
  bool anotherWindowOwnsList() const;
  void subWindowActivated(QMdiSubWindow* sub);

  FrameHost& host_;
  SlideShow slides_;
  bool shown_ = false, closing_ = false;
  bool ownsList_ = false, ownsShow_ = false;
  bool fitToggled_ = false;
  bool playerAligned_ = true;
  QSpacerItem* playerRoom_ = nullptr;  // the player's place in the layout while it is reduced
  QString showNote_;  // a failure met while opening, shown once the window is up
  QLabel* PlayNote = nullptr;  // above the controls: why the file does not play
  KeyClaim keys_;
};

}  // namespace vardex
