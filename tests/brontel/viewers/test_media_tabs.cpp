/*
 * Drives the media tabs of a started main window through their buttons and bars, then checks where
 * the player, the bars and the window's paths and flags end up. Most video tests build a
 * VideoWindow, which opens a clip through ProcessFile as the program does and finds widgets by
 * object name. Tests that compare exact positions or pictures press StopBtn first, because a clip
 * plays as soon as it is opened. The bar and the player feed each other: a clock tick copies the
 * position to the bar, while a bar moved by hand seeks. The music and placeholder tests work on a
 * plain StartedWindow.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "brontel/browse/FoldersTab.h"
#include "brontel/viewers/MediaBars.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/media/Player.h"
#include "platform/media/VideoView.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using brontel::MediaTrackBar;
using brontel_tests::StartedWindow;

namespace {

// With MEDIA_CLIPS_DIR unset the folder part is empty, so the path becomes "/clip.mp4" and the
// open fails.
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// Keeps the event loop running while it polls, so frames and timers still arrive; returns false
// once the patience limit has passed.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, testing_support::kPatientMs); }

// A started, shown main window with a clip playing in the Videos tab.
struct VideoWindow : StartedWindow {
  // Both pointers belong to the started window and are set only after the clip is opened, so they
  // must not be used once the window is gone.
  media::Player* player = nullptr;
  MediaTrackBar* position = nullptr;

  explicit VideoWindow(const char* name = "clip.mp4") {
    startAndShow();
    window->ProcessFile(clip(name));
    player = window->videos()->MediaPlayer1();
    position = find<MediaTrackBar>("TrackBar1");
  }
  void click(const char* name) { find<QPushButton>(name)->click(); }
  // Pauses on a picture that is not at a whole second; returns its position.
  double pauseOffTheSecond() {
    // Without the pause the clip would play on and the returned position would be stale at once.
    click("StopBtn");
    player->setPosition(0.0);
    // The first step shows the picture at 0, the next ones move on a frame each.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(player->stepFrame());
    // Three frames past 0 for the four steps above.
    const double at = player->position();
    // The bounds make a seek visible: a bar moved by hand rounds to a whole second, so a position
    // between 0.05 and 0.45 would jump back to 0.
    EXPECT_GT(at - std::floor(at), 0.05);
    EXPECT_LT(at - std::floor(at), 0.45);
    return at;
  }
};

}  // namespace

TEST(VideosTab, ProcessFilePlaysTheClipInTheVideosTab) {
  VideoWindow w;
  EXPECT_EQ(w.window->activeTab(), w.window->videos());
  EXPECT_TRUE(w.find<media::VideoView>("MediaPlayerControl1")->isVisible());
  EXPECT_TRUE(w.player->isPlaying());
  EXPECT_EQ(w.window->CURRVIDEO_PATH, clip("clip.mp4"));
  EXPECT_DOUBLE_EQ(w.position->maximum(), w.player->duration());
  EXPECT_NEAR(w.position->maximum(), 2.0, 0.1);
  EXPECT_EQ(w.player->videoFilter(), "setpts=1.0*PTS");
  EXPECT_EQ(w.player->audioFilter(), "atempo=1.0");
  // Full volume: the inverted bar at its left end.
  EXPECT_EQ(w.find<MediaTrackBar>("TrackBar2")->value(), 0.0);
  // The view goes with its tab.
  w.window->setActiveTab(w.window->folders());
  EXPECT_FALSE(w.find<media::VideoView>("MediaPlayerControl1")->isVisible());
}

TEST(VideosTab, ClockMovesTheBarWithoutSeeking) {
  VideoWindow w;
  const double at = w.pauseOffTheSecond();
  // Emits the timer's signal directly, so the tick happens now instead of after the interval.
  w.find<QTimer>("Timer1")->timeout({});
  EXPECT_NEAR(w.position->value(), at, 0.001);
  EXPECT_EQ(w.position->tag, 0);
  // A seek would have gone to the whole second below.
  EXPECT_DOUBLE_EQ(w.player->position(), at);
  // Not while another tab is in front.
  w.window->setActiveTab(w.window->folders());
  // Moves the player off the bar's value, so a tick that still updated the bar would show.
  w.player->stepFrame();
  w.find<QTimer>("Timer1")->timeout({});
  EXPECT_NEAR(w.position->value(), at, 0.001);
}

TEST(VideosTab, BarMovedByHandSeeksToTheWholeSecond) {
  struct Case {
    double moved;
    double expected;
  };
  VideoWindow w("redblue.mp4");
  w.click("StopBtn");
  // Halves go to the even second: 1.5 gives 2, but 0.5 gives 0.
  for (const Case c : {Case{1.4, 1.0}, Case{1.5, 2.0}, Case{0.5, 0.0}, Case{2.6, 3.0}}) {
    w.position->setValue(c.moved);
    EXPECT_DOUBLE_EQ(w.player->position(), c.expected) << c.moved;
  }
}

// The bar's end moving below its value pulls the value back; that is no seek by the user.
TEST(VideosTab, ShorterClipStartsAtItsBeginning) {
  VideoWindow w("redblue.mp4");
  w.click("StopBtn");
  w.player->setPosition(2.5);
  // setPosition moves only the player; the tick brings the bar to 2.5, which the shorter clip's
  // end must then undercut.
  w.window->videos()->clockTick();
  ASSERT_NEAR(w.position->value(), 2.5, 0.05);
  w.window->ProcessFile(clip("wide.mp4"));  // one second long
  EXPECT_NEAR(w.position->maximum(), 1.0, 0.05);
  // Pulled back from 2.5 to the new end, the bar would stand at 1.0, and treating that as a seek
  // would start the clip at its end.
  EXPECT_EQ(w.position->value(), 0.0);
  EXPECT_LT(w.player->position(), 0.5);
}

TEST(VideosTab, SpeedsDoNotPileUpAndTheBarKeepsTheDuration) {
  struct Case {
    std::vector<const char*> clicks;
    QString video, audio;
  };
  // The last button alone decides the speed: slow then fast gives 0.5, not 2.0 * 0.5 = 1.0, and
  // slow twice stays at 2.0 instead of 4.0. Halved timestamps play twice as fast, hence the tempo
  // of 2.0 beside 0.5*PTS.
  const Case cases[] = {
      {{"SlowBtn", "FastBtn"}, "setpts=0.5*PTS", "atempo=2.0"},
      {{"FastBtn", "SlowBtn"}, "setpts=2.0*PTS", "atempo=0.5"},
      {{"SlowBtn", "SlowBtn"}, "setpts=2.0*PTS", "atempo=0.5"},
  };
  for (const Case& c : cases) {
    VideoWindow w;
    const double duration = w.player->duration();
    for (const char* button : c.clicks) w.click(button);
    EXPECT_EQ(w.player->videoFilter(), c.video);
    EXPECT_EQ(w.player->audioFilter(), c.audio);
    // The bar counts in the clip's own seconds, whatever the speed.
    EXPECT_DOUBLE_EQ(w.position->maximum(), duration);
  }
}

TEST(VideosTab, VolumeBarIsInverted) {
  VideoWindow w;
  auto* volume = w.find<MediaTrackBar>("TrackBar2");
  // Volume is 1 minus the bar. The bar starts at 0, so 1.0 comes first to make the later 0.0 a
  // real change.
  for (const auto& [bar, expected] : {std::pair{1.0, 0.0}, {0.0, 1.0}, {0.25, 0.75}}) {
    volume->setValue(bar);
    EXPECT_DOUBLE_EQ(w.player->volume(), expected) << bar;
  }
}

TEST(VideosTab, StopPausesAndFreesThePlayListButton) {
  VideoWindow w;
  auto* go = w.find<QPushButton>("ImageVLstGo");
  go->setEnabled(false);
  w.click("StopBtn");
  EXPECT_FALSE(w.player->isPlaying());
  EXPECT_TRUE(go->isEnabled());
  w.click("PlayBtn");
  EXPECT_TRUE(w.player->isPlaying());
}

TEST(VideosTab, StepNextShowsTheNextPicture) {
  VideoWindow w;
  w.click("StopBtn");
  ASSERT_TRUE(waitFor([&] { return !w.player->currentImage().isNull(); }));
  // A deep copy keeps the old pixels even if the player reuses its frame buffer.
  const QImage before = w.player->currentImage().copy();
  w.click("StepFrwdBtn");
  EXPECT_NE(w.player->currentImage(), before);
  EXPECT_FALSE(w.player->isPlaying());
}

TEST(VideosTab, CaptureHandsTheFrameToThePhotoView) {
  VideoWindow w;
  w.click("StopBtn");
  ASSERT_TRUE(waitFor([&] { return !w.player->currentImage().isNull(); }));
  const QString bmp = w.window->ROOTPATH + w.window->FILE_DELIM + "a.bmp";
  w.click("CaptureBtn");
  QImageReader reader(bmp);
  EXPECT_EQ(reader.format(), "bmp");
  EXPECT_EQ(reader.size(), QSize(160, 120));
  EXPECT_EQ(w.window->photos()->picture().size(), QSize(160, 120));
  // The Photos tab is not made active.
  EXPECT_EQ(w.window->activeTab(), w.window->videos());
}

TEST(VideosTab, CaptureLeavesAnEditedPhotoAlone) {
  VideoWindow w;
  w.click("StopBtn");
  ASSERT_TRUE(waitFor([&] { return !w.player->currentImage().isNull(); }));
  QImage edited(30, 20, QImage::Format_RGB32);
  edited.fill(Qt::yellow);
  w.window->photos()->loadNewPicture(edited);
  w.window->NEEDSAVE_FLG = true;
  const QString bmp = w.window->ROOTPATH + w.window->FILE_DELIM + "a.bmp";
  // Removed first, so finding the file afterwards proves this capture wrote it.
  QFile::remove(bmp);
  w.click("CaptureBtn");
  EXPECT_TRUE(QFileInfo(bmp).isFile());
  // Still the 30 by 20 edit, not the 160 by 120 frame: unsaved changes keep their place in the
  // view.
  EXPECT_EQ(w.window->photos()->picture().size(), QSize(30, 20));
}

TEST(VideosTab, CapturedFrameNeverOverwritesThePreviousPhoto) {
  VideoWindow w;
  QImage photo(40, 30, QImage::Format_RGB32);
  photo.fill(Qt::red);
  ASSERT_TRUE(photo.save(w.path("photo.png")));
  const QByteArray original = testing_support::readFile(w.path("photo.png"));
  w.window->ProcessFile(w.path("photo.png"));
  w.window->setActiveTab(w.window->videos());
  w.click("StopBtn");
  ASSERT_TRUE(waitFor([&] { return !w.player->currentImage().isNull(); }));
  w.click("CaptureBtn");
  EXPECT_EQ(w.window->photos()->picture().size(), QSize(160, 120));
  w.window->NEEDSAVE_FLG = true;  // an effect on the captured frame
  // Accepts every dialog, including the save question that opening another picture raises while
  // NEEDSAVE_FLG is set.
  w.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  photo.fill(Qt::blue);
  ASSERT_TRUE(photo.save(w.path("other.png")));
  w.window->ProcessFile(w.path("other.png"));
  // The captured frame must not inherit photo.png as its save target, or the accepted save would
  // have replaced these bytes.
  EXPECT_EQ(testing_support::readFile(w.path("photo.png")), original);
}

TEST(VideosTab, FailedOpenKeepsTheClipThatPlays) {
  VideoWindow w;
  w.window->ProcessFile(clip("no-such-clip.mp4"));
  EXPECT_EQ(w.player->source(), clip("clip.mp4"));
  EXPECT_TRUE(w.player->isOpen());
  EXPECT_EQ(w.window->CURRVIDEO_PATH, clip("clip.mp4"));
}

TEST(MusicTab, SongPlaysAndTheTabShowsItsPath) {
  StartedWindow w;
  w.startAndShow();
  w.window->ProcessFile(clip("song.mp3"));
  auto* music = w.window->music();
  EXPECT_EQ(w.window->activeTab(), music);
  EXPECT_TRUE(music->MediaPlayer2()->isPlaying());
  EXPECT_EQ(w.window->CURRMUSIC_PATH, clip("song.mp3"));
  EXPECT_NEAR(w.find<MediaTrackBar>("TrackBar3")->maximum(), music->MediaPlayer2()->duration(), 0.001);

  // Coming back to the tab shows the song, not whatever file was current.
  w.window->CURRENT_PATH = clip("clip.mp4");
  w.window->setActiveTab(w.window->folders());
  w.window->setActiveTab(music);
  EXPECT_EQ(w.window->Label1()->text(), clip("song.mp3"));

  auto* volume = w.find<MediaTrackBar>("TrackBar4");
  volume->setValue(1.0);
  EXPECT_EQ(music->MediaPlayer2()->volume(), 0.0);

  auto* go = w.find<QPushButton>("ImgeMGo");
  go->setEnabled(false);
  // Stopped before the seek below, so the exact position can be compared.
  w.find<QPushButton>("StopBtn2")->click();
  EXPECT_FALSE(music->MediaPlayer2()->isPlaying());
  EXPECT_TRUE(go->isEnabled());

  auto* bar = w.find<MediaTrackBar>("TrackBar3");
  bar->setValue(1.4);
  EXPECT_DOUBLE_EQ(music->MediaPlayer2()->position(), 1.0);
}

TEST(MediaTabs, PlaceholdersCarryTheirNames) {
  StartedWindow w;
  w.startAndShow();
  // EXPECT rather than ASSERT in the loop, so one run lists every missing name.
  for (const char* name : {"CMBVPLST", "AddPLstBtn", "ImageVLstGo", "Label29", "SendVidBtn", "TrackBar5",
                           "MAddBtn", "Label28", "ToolBar6", "ImgeMGo", "SendMusBtn", "CMBTIME", "VidOpnBtn",
                           "MusOpnBtn", "ToolBar3", "ToolBar4"})
    EXPECT_NE(w.window->findChild<QWidget*>(name), nullptr) << name;
}
