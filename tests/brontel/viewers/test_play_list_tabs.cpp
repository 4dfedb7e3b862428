// The play-list and slide-show controls of the Videos and Music tabs in a started window, and
// the Open command's lists.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "brontel/browse/FoldersTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/viewers/MediaBars.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PlayLists.h"
#include "brontel/viewers/SlideView.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/filters/Filter.h"
#include "platform/media/Player.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/Waits.h"

using brontel::PlayLists;
using brontel_tests::StartedWindow;

namespace {

// With MEDIA_CLIPS_DIR unset, the name is joined to an empty string and "clip.mp4" becomes
// "/clip.mp4".
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// Runs the event loop while it polls, so player signals and timers are delivered meanwhile. It
// returns false on timeout, so callers assert the result.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, testing_support::kPatientMs); }

// Seeks to 0.3 before the end, so that the player finishes by itself and the list moves on as in
// normal playback. The max keeps a clip shorter than that at 0 instead of a negative position.
void nearTheEnd(media::Player* player) { player->setPosition(std::max(0.0, player->duration() - 0.3)); }

// A started window with shortcuts to its two players and helpers that fill lists through the
// window's own organizer. The player pointers are borrowed from the tabs and are not deleted here.
struct ListsWindow : StartedWindow {
  media::Player* video = nullptr;
  media::Player* music = nullptr;

  ListsWindow() {
    // Must come first, since the two lines below reach the players through the window it starts.
    startAndShow();
    video = window->videos()->MediaPlayer1();
    music = window->music()->MediaPlayer2();
  }
  brontel::Organizer& organizer() { return window->organize()->organizer(); }
  // QFile::copy does not overwrite, so use a fresh name for each copy in one window. The path is
  // returned whether or not the copy succeeded.
  QString copy(const QString& fixture, const QString& name) {
    QFile::copy(clip(fixture), path(name));
    return path(name);
  }
  // Draws white lines at x = 0, 40, ... 280 over the colour, so the picture is not one flat area.
  // EXPECT is used because ASSERT needs a function returning void.
  QString picture(const QString& name, Qt::GlobalColor colour) {
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < image.width(); x += 40)
      for (int y = 0; y < image.height(); ++y) image.setPixel(x, y, qRgb(255, 255, 255));
    EXPECT_TRUE(image.save(path(name)));
    return path(name);
  }
  // An album or list with its files, then the boxes filled as the organizer does.
  void list(const QString& group, const QString& name, const QStringList& files) {
    brontel::GroupRecord record;
    record.group = group;
    record.name = name;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_GE(organizer().saveGroup(record), 0);
    // The files need not exist: some tests list paths that were never created.
    for (const QString& file : files)
      ASSERT_GE(organizer().addFileToGroup(group, name, QFileInfo(file).fileName(), file), 0);
    window->organize()->OrganizerReload(true);
  }
  void click(const char* name) { find<QPushButton>(name)->click(); }
  // File nodes under an album or list whose line starts with the file's name.
  int treeCount(const QString& list, const QString& fileName) {
    int n = 0;
    // The trailing " - " marks the end of the file name within the line, and the parent check
    // below drops hits that sit under other lists.
    for (QTreeWidgetItem* item : find<QTreeWidget>("TreeView1")->findItems(fileName + " - ", Qt::MatchContains | Qt::MatchRecursive))
      n += item->parent() && item->parent()->text(0).trimmed().startsWith(list + " - ");
    return n;
  }
};

}  // namespace

TEST(VideoPlayListTab, AddPutsThePlayingVideoIntoTheChosenList) {
  ListsWindow w;
  w.click("AddPLstBtn");  // no list yet: nothing happens
  w.list(PlayLists::kVideoLists, "Mix", {w.copy("clip.mp4", "a.mp4"), w.copy("clip.mp4", "b.mp4")});
  w.list(PlayLists::kVideoLists, "Other", {});
  auto* box = w.find<QComboBox>("CMBVPLST");
  // Setting the index in code does not emit activated, which Qt keeps for a choice by the user.
  box->setCurrentIndex(box->findText("Mix"));

  w.click("AddPLstBtn");  // nothing has played
  EXPECT_EQ(w.window->Label1()->text(), "Nothing is playing to add to the list.");
  EXPECT_EQ(w.organizer().itemsOf(PlayLists::kVideoLists, "Mix").size(), 2);

  w.window->setActiveTab(w.window->videos());
  w.click("ImageVLstGo");
  EXPECT_FALSE(w.find<QPushButton>("ImgeMGo")->isEnabled());
  // Moving on to the second entry makes the playing video differ from the first one, so adding the
  // wrong entry would show.
  nearTheEnd(w.video);
  ASSERT_TRUE(waitFor([&] { return w.video->source() == w.path("b.mp4"); }));
  EXPECT_DOUBLE_EQ(w.find<brontel::MediaTrackBar>("TrackBar1")->maximum(), w.video->duration());

  w.click("AddPLstBtn");
  // Written to the file: a second organizer on the same root reads it back.
  brontel::Organizer reread(w.window->ROOTPATH);
  ASSERT_TRUE(reread.open());
  const auto items = reread.itemsOf(PlayLists::kVideoLists, "Mix");
  ASSERT_EQ(items.size(), 3);
  int found = 0;
  for (const auto& item : items) found += item.fileName == "b.mp4" && item.filePath == w.path("b.mp4");
  // One b.mp4 from the filling and one from the button: a list may hold the same file twice.
  EXPECT_EQ(found, 2);
  EXPECT_EQ(w.treeCount("Mix", "b.mp4"), 2);
}

TEST(VideoPlayListTab, LabelsFollowTheUsersChoiceNotTheFilling) {
  ListsWindow w;
  w.window->resize(1900, 900);
  w.list(PlayLists::kVideoLists, "Mix", {w.path("a.mp4")});
  w.list(PlayLists::kMusicLists, "Tunes", {w.path("s1.mp3")});
  for (const auto& [boxName, labelName, text] :
       {std::tuple{"CMBVPLST", "Label29", "Mix"}, std::tuple{"CMBPLYLST", "Label28", "Tunes"}}) {
    // isVisibleTo also looks at hidden parents, so the label's tab has to be the active one. The
    // cast gives both branches a common pointer type.
    w.window->setActiveTab(QString(labelName) == "Label29" ? static_cast<QWidget*>(w.window->videos()) : w.window->music());
    auto* label = w.find<QLabel>(labelName);
    EXPECT_FALSE(label->isVisibleTo(w.window.get())) << labelName;
    auto* box = w.find<QComboBox>(boxName);
    // Emitted by hand to stand for the user's choice; filling the box alone must leave the label
    // hidden.
    emit box->activated(box->findText(text));
    // The tool bar lays its widgets out when it next gets the chance.
    EXPECT_TRUE(waitFor([&] { return label->isVisibleTo(w.window.get()); })) << labelName;
    EXPECT_EQ(label->text(), text);
  }
}

TEST(MediaTabs, SendHandsThePlayingFileOverOrSaysItIsNotThereYet) {
  ListsWindow w;
  w.window->CURRVIDEO_PATH = w.path("a.mp4");
  w.window->CURRMUSIC_PATH = w.path("s1.mp3");
  // The main window's sharing listens; with no peer nothing is sent.
  w.click("SendVidBtn");
  EXPECT_NE(w.window->Label1()->text(), "Sending to a peer is not available yet");
  // Clears the status so the next check can't read text left by the first click.
  w.window->showStatus({});
  w.click("SendMusBtn");
  EXPECT_NE(w.window->Label1()->text(), "Sending to a peer is not available yet");
  // The spies are attached after the first two clicks, so each counts just the one click that
  // follows.
  QSignalSpy video(w.window->videos(), &brontel::VideosTab::sendRequested);
  QSignalSpy music(w.window->music(), &brontel::MusicTab::sendRequested);
  w.click("SendVidBtn");
  w.click("SendMusBtn");
  ASSERT_EQ(video.size(), 1);
  ASSERT_EQ(music.size(), 1);
  EXPECT_EQ(video[0][0].toString(), w.path("a.mp4"));
  EXPECT_EQ(music[0][0].toString(), w.path("s1.mp3"));
}

TEST(SlideShowTab, TransitionRunsOnTheAnimationAndStopHidesTheShow) {
  ListsWindow w;
  w.list(PlayLists::kAlbums, "Trip", {w.picture("p1.png", Qt::red), w.picture("p2.png", Qt::blue)});
  w.list(PlayLists::kMusicLists, "Tunes", {w.copy("song.mp3", "s1.mp3")});
  w.window->setActiveTab(w.window->music());
  auto* names = w.find<QListWidget>("ListBox1");
  ASSERT_EQ(names->count(), filters::Filter::transitionNames().size());
  EXPECT_EQ(names->currentRow(), 0);
  names->setCurrentRow(names->count() - 1);
  const QString transition = names->currentItem()->text();

  auto* time = w.find<QComboBox>("CMBTIME");
  EXPECT_EQ(time->currentText(), "5 Seconds");
  time->setCurrentIndex(0);
  // setCurrentIndex alone would not tell the window of a choice; the signal does, and the first
  // entry gives 3000 ms.
  emit time->activated(0);
  EXPECT_EQ(w.find<QTimer>("Timer2")->interval(), 3000);

  auto* image3 = w.find<brontel::SlideView>("Image3");
  EXPECT_FALSE(image3->isVisible());
  w.click("ImgeMGo");
  ASSERT_TRUE(w.window->PLAY_MLIST_FLG);
  EXPECT_TRUE(image3->isVisible());
  EXPECT_GT(image3->height(), w.find<QWidget>("ToolBar6")->height() * 3);  // fills the tab
  EXPECT_FALSE(w.find<QPushButton>("ImageVLstGo")->isEnabled());
  EXPECT_EQ(w.music->source(), w.path("s1.mp3"));

  // Called directly, so the test need not wait for the timer's interval.
  w.window->Timer2Timer();  // p1 into p2
  auto* animation = w.find<QPropertyAnimation>("TransitionAni");
  EXPECT_EQ(animation->state(), QAbstractAnimation::Running);
  // Paused so that progress stays put while the frame is compared. Time 2500 then has to put the
  // slider at exactly 50.
  animation->pause();
  animation->setCurrentTime(2500);
  EXPECT_EQ(w.find<QSlider>("TrackBar5")->value(), 50);
  // Builds the expected frame separately, with the chosen transition at progress 50 from the two
  // pictures the show holds, and compares it pixel for pixel with what is shown.
  auto filter = filters::Filter::transition(transition);
  filter->setValue("Progress", 50);
  filter->setInput(w.find<brontel::SlideView>("Image4")->picture());
  filter->setTarget(w.find<brontel::SlideView>("Image5")->picture());
  const QImage expected = filter->output();
  EXPECT_EQ(expected.size(), image3->size());
  EXPECT_EQ(image3->picture(), expected);

  w.click("ImgeStop");
  EXPECT_FALSE(image3->isVisible());
  EXPECT_FALSE(w.music->isPlaying());
  EXPECT_TRUE(w.find<QPushButton>("ImageVLstGo")->isEnabled());
  EXPECT_TRUE(w.find<QPushButton>("ImgeMGo")->isEnabled());
}

TEST(OpenCommand, SeveralSongsStopTheVideoAndPlayAsAList) {
  ListsWindow w;
  w.window->ProcessFile(clip("clip.mp4"));
  ASSERT_TRUE(w.video->isOpen());
  // Options stay on the player until replaced, so opening local songs has to clear them.
  w.music->setOptions("probesize=32");  // left by a stream
  const QStringList songs{w.copy("song.mp3", "s1.mp3"), w.copy("song.mp3", "s2.mp3"), w.copy("song.mp3", "s3.mp3")};
  w.window->setActiveTab(w.window->music());
  // Queued as one entry, the answer to the file prompt that the click below brings up.
  w.prompter.fileLists << songs;
  w.click("MusOpnBtn");
  EXPECT_FALSE(w.video->isOpen());
  EXPECT_FALSE(w.video->isPlaying());
  EXPECT_EQ(w.music->options(), "");
  EXPECT_EQ(w.music->source(), songs[0]);
  EXPECT_TRUE(w.window->PLAY_MLIST_FLG && w.window->FRMOPEN_FLG);
  EXPECT_EQ(w.window->MEDIA_CTN, 3);
  // Already 1 while the first song plays, whereas MUSIC_ARR counts from 0, so its index 2 is the
  // third song.
  EXPECT_EQ(w.window->MPLAY_CTN, 1);
  EXPECT_EQ(w.window->MUSIC_ARR[2], songs[2]);
  // Starts at 1 because songs[0] is already playing; each round ends one song and waits for the
  // next.
  for (int i = 1; i < 3; ++i) {
    nearTheEnd(w.music);
    ASSERT_TRUE(waitFor([&] { return w.music->source() == songs[i]; })) << i;
  }
  EXPECT_EQ(w.window->CURRMUSIC_PATH, songs[2]);
}

// The middle file is plain text under a .wav name. The list has to pass over it to the third song,
// whose path then replaces any error in the status.
TEST(OpenCommand, TheNextSongReplacesTheErrorOfOneThatCouldNotBeOpened) {
  ListsWindow w;
  const QString fake = w.path("fake.wav");
  QFile bad(fake);
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("this is no sound at all");
  // Closing flushes the text to disk before the player tries the file.
  bad.close();
  const QStringList songs{w.copy("song.mp3", "s1.mp3"), fake, w.copy("song.mp3", "s3.mp3")};
  w.window->setActiveTab(w.window->music());
  w.prompter.fileLists << songs;
  w.click("MusOpnBtn");
  ASSERT_EQ(w.music->source(), songs[0]);
  nearTheEnd(w.music);
  ASSERT_TRUE(waitFor([&] { return w.music->source() == songs[2]; })) << w.window->Label1()->text().toStdString();
  EXPECT_EQ(w.window->Label1()->text(), songs[2]);
}

TEST(OpenCommand, OneFileOpensWithoutTheOptionsAStreamLeft) {
  ListsWindow w;
  w.video->setOptions("probesize=32");
  w.window->setActiveTab(w.window->videos());
  w.prompter.fileLists << QStringList{clip("clip.mp4")};
  w.click("VidOpnBtn");
  EXPECT_EQ(w.video->options(), "");
  EXPECT_EQ(w.video->source(), clip("clip.mp4"));
  // A single file sets the open flag but starts no play list, unlike the several songs above.
  EXPECT_FALSE(w.window->PLAY_VLIST_FLG);
  EXPECT_TRUE(w.window->FRMOPEN_FLG);
}
