// The play lists and the slide show without a window: the real players on short clips made by
// the media tests' fixture, the real organizer files in a temporary folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "brontel/app/SharedState.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/viewers/PlayLists.h"
#include "brontel/viewers/SlideShow.h"
#include "platform/filters/Filter.h"
#include "platform/media/Player.h"
#include "tests/support/Waits.h"

using brontel::PlayLists;

namespace {

// MEDIA_CLIPS_DIR has to be set: with no value the path becomes "/clip.mp4", at the file system's
// root.
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// Polls while the event loop runs, so the players' signals are delivered meanwhile; gives false
// once kPatientMs has passed.
bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, testing_support::kPatientMs); }

// The canvas is 4:3 and the test pictures 2:1: at full width a picture takes 160x80, which leaves
// 20 black rows above and 20 below.
const QSize kCanvas(160, 120);

// The objects one PlayLists works on, fresh for each test. The order of the members matters: the
// folder exists before the organizer that lives in it, and lists is built after and destroyed
// before all it refers to. The fixture connects nothing to timer2; a test makes a tick itself by
// calling Timer2Timer().
struct Lists {
  QTemporaryDir dir;
  brontel::SharedState state;
  brontel::Organizer organizer{dir.path()};
  media::Player video;
  media::Player music;
  QTimer timer2;
  PlayLists lists{state, organizer, video, music, timer2};
  QStringList statuses;
  QStringList warnings;
  // Declared after lists, which must exist before it can be spied on; each spy records from here
  // on.
  QSignalSpy slideShowEnabled{&lists, &PlayLists::slideShowEnabled};
  QSignalSpy runPlayListEnabled{&lists, &PlayLists::runPlayListEnabled};
  QSignalSpy showStopped{&lists, &PlayLists::showStopped};

  // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does not
  // allow that.
  Lists() {
    EXPECT_TRUE(organizer.open()) << organizer.errorString().toStdString();
    QObject::connect(&lists, &PlayLists::status, [this](const QString& t) { statuses << t; });
    QObject::connect(&lists, &PlayLists::warning, [this](const QString& t) { warnings << t; });
    lists.setCanvasSource([] { return kCanvas; });
    // Differs from the 2000, 3000 and 30000 ms expected later, so a check of the interval proves
    // that it was set.
    timer2.setInterval(1000);
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  // Copies a fixture clip under a name of the list's own.
  QString copyClip(const QString& fixture, const QString& name) {
    // QFile::copy does not write over an existing file, so a name can be used once in a folder.
    QFile::copy(clip(fixture), path(name));
    return path(name);
  }
  // One flat colour per picture, so that a single pixel tells which picture is shown.
  QString picture(const QString& name, Qt::GlobalColor colour) {
    QImage image(64, 32, QImage::Format_RGB32);  // wider than the canvas: black above and below
    image.fill(colour);
    EXPECT_TRUE(image.save(path(name)));
    return path(name);
  }
  // The organizer gets the bare file name as the item's name and the full path as its file. The
  // file need not exist: some tests add paths with nothing behind them. A failed ASSERT leaves
  // this function alone; the calling test runs on.
  void add(const QString& group, const QString& list, const QString& file) {
    ASSERT_GE(organizer.addFileToGroup(group, list, QFileInfo(file).fileName(), file), 0);
  }
  // Video list "Mix" of a, b, c (2 s each).
  void mix() {
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) add(PlayLists::kVideoLists, "Mix", copyClip("clip.mp4", name));
  }
  // Album "Trip": p1 red, p2 green, p3 blue.
  void trip() {
    add(PlayLists::kAlbums, "Trip", picture("p1.png", Qt::red));
    add(PlayLists::kAlbums, "Trip", picture("p2.png", Qt::green));
    add(PlayLists::kAlbums, "Trip", picture("p3.png", Qt::blue));
  }
  // The same song twice under two names: source() can then tell the first from the second.
  void tunes() {
    add(PlayLists::kMusicLists, "Tunes", copyClip("song.mp3", "s1.mp3"));
    add(PlayLists::kMusicLists, "Tunes", copyClip("song.mp3", "s2.mp3"));
  }
  // Lets the playing item run out from near its end.
  static void nearTheEnd(media::Player& player) { player.setPosition(std::max(0.0, player.duration() - 0.3)); }
  // Looks at the latest signal alone. It also gives false when none was sent, so an EXPECT_FALSE
  // on it does not prove that a "false" was sent.
  bool lastEnabled(const QSignalSpy& spy) const { return !spy.isEmpty() && spy.last().at(0).toBool(); }
};

// The centre, (80, 60) on the canvas, lies inside the picture and clear of the black bars.
QRgb middle(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

}  // namespace

TEST(VideoPlayList, PlaysEachVideoToItsEndThenIdles) {
  Lists t;
  t.mix();
  t.lists.ImageVLstGoClick("Mix");
  ASSERT_TRUE(t.state.PLAY_VLIST_FLG);
  EXPECT_EQ(t.video.source(), t.path("a.mp4"));
  // For a video list MEDIA_CTN is the number of files and MPLAY_CTN the index of the one playing:
  // 0 for a, 1 for b, 2 for c, and 3 once all are done.
  EXPECT_EQ(t.state.MEDIA_CTN, 3);
  EXPECT_EQ(t.timer2.interval(), 2000);
  EXPECT_FALSE(t.lastEnabled(t.slideShowEnabled));

  // A tick mid-way changes nothing: the list waits for the end, not for 98 %.
  t.lists.Timer2Timer();
  EXPECT_EQ(t.video.source(), t.path("a.mp4"));
  EXPECT_EQ(t.state.MPLAY_CTN, 0);

  // Made after a.mp4 was opened, so the one signal counted below is b.mp4's.
  QSignalSpy opened(&t.lists, &PlayLists::videoOpened);
  t.video.setVideoFilter("setpts=0.5*PTS");  // a speed left from before: the next one plays normally
  Lists::nearTheEnd(t.video);
  // The test calls no tick here: the end of a.mp4 itself brings the next video.
  ASSERT_TRUE(waitFor([&] { return t.video.source() == t.path("b.mp4"); }));
  EXPECT_EQ(t.state.MPLAY_CTN, 1);
  EXPECT_EQ(t.state.CURRVIDEO_PATH, t.path("b.mp4"));
  EXPECT_EQ(t.state.CURRENT_PATH, t.path("b.mp4"));
  EXPECT_EQ(t.video.videoFilter(), "setpts=1.0*PTS");
  EXPECT_EQ(t.video.audioFilter(), "atempo=1.0");
  EXPECT_EQ(opened.size(), 1);  // the tab sets its bar's end to the duration then
  EXPECT_TRUE(t.video.isPlaying());

  Lists::nearTheEnd(t.video);
  ASSERT_TRUE(waitFor([&] { return t.video.source() == t.path("c.mp4"); }));
  Lists::nearTheEnd(t.video);
  ASSERT_TRUE(waitFor([&] { return !t.video.isOpen(); }));
  // MPLAY_CTN equals MEDIA_CTN by now, so further ticks must neither reopen c.mp4 nor start again
  // at a.mp4.
  for (int i = 0; i < 3; ++i) t.lists.Timer2Timer();
  EXPECT_FALSE(t.video.isOpen());
  EXPECT_TRUE(t.state.PLAY_VLIST_FLG);  // idles until another list starts
  EXPECT_EQ(t.state.MPLAY_CTN, 3);
  EXPECT_EQ(t.state.CURRVIDEO_PATH, t.path("c.mp4"));
}

TEST(VideoPlayList, MissingFileEndsTheListAtTheNextTick) {
  Lists t;
  t.mix();
  // Removed from the disk but not from the organizer: the list still has three entries, and the
  // gap shows up when b's turn comes.
  QFile::remove(t.path("b.mp4"));
  t.lists.ImageVLstGoClick("Mix");
  Lists::nearTheEnd(t.video);
  ASSERT_TRUE(waitFor([&] { return !t.video.isOpen(); }));
  // The index already stands on the missing b.mp4 and the video is closed, but the flag stays set
  // until the next tick clears it.
  EXPECT_EQ(t.state.MPLAY_CTN, 1);
  EXPECT_TRUE(t.state.PLAY_VLIST_FLG);
  t.lists.Timer2Timer();
  EXPECT_FALSE(t.state.PLAY_VLIST_FLG);
  EXPECT_TRUE(t.lastEnabled(t.slideShowEnabled));
  EXPECT_FALSE(t.video.isOpen());
}

TEST(VideoPlayList, MissingFirstFileDoesNotStart) {
  Lists t;
  t.mix();
  QFile::remove(t.path("a.mp4"));
  // Something must be open beforehand, or the check that the video is closed would hold without
  // any closing.
  t.video.open(clip("clip.mp4"));
  t.lists.ImageVLstGoClick("Mix");
  EXPECT_EQ(t.warnings, QStringList{"File Not Found. Please Add to Play List."});
  EXPECT_FALSE(t.state.PLAY_VLIST_FLG);
  EXPECT_TRUE(t.lastEnabled(t.slideShowEnabled));
  EXPECT_FALSE(t.video.isOpen());  // what played before was closed first
}

TEST(VideoPlayList, ListIsFoundWhateverFilterIsLeftOnTheItems) {
  Lists t;
  t.mix();
  t.trip();
  // This filter lets through the album's rows alone. A search made within it would find nothing of
  // "Mix" and end in a warning.
  ASSERT_TRUE(t.organizer.itemsDataset().setFilter({"Group", "GroupName"}, {PlayLists::kAlbums, "Trip"}));
  t.lists.ImageVLstGoClick("Mix");
  EXPECT_TRUE(t.warnings.isEmpty());
  EXPECT_EQ(t.state.MEDIA_CTN, 3);
  EXPECT_EQ(t.video.source(), t.path("a.mp4"));
}

TEST(VideoPlayList, ListsLoadByExactNameInFileNameOrderAndStopAt200) {
  Lists t;
  // Added out of order, to show that loading sorts them. None of these files exists: loading reads
  // the organizer's records, not the disk.
  for (const char* name : {"c.mp4", "a.mp4", "b.mp4"}) t.add(PlayLists::kVideoLists, "Mix", t.path(name));
  // Two decoys: a name that differs in case alone, and the same name in another group. Taking in
  // either would make MEDIA_CTN 4.
  t.add(PlayLists::kVideoLists, "mix", t.path("other.mp4"));
  t.add(PlayLists::kMusicLists, "Mix", t.path("song.mp3"));
  // Slot 3 is the first one past the three files; loading must empty it, or an entry of an earlier
  // list would remain there.
  t.state.VIDEO_ARR[3] = "left over";
  t.lists.VideoPlayListLoad("Mix");
  EXPECT_EQ(t.state.MEDIA_CTN, 3);
  EXPECT_EQ(t.state.MPLAY_CTN, 0);
  EXPECT_EQ((QStringList{t.state.VIDEO_ARR[0], t.state.VIDEO_ARR[1], t.state.VIDEO_ARR[2], t.state.VIDEO_ARR[3]}),
            (QStringList{t.path("a.mp4"), t.path("b.mp4"), t.path("c.mp4"), ""}));
  EXPECT_TRUE(t.statuses.isEmpty());

  ASSERT_TRUE(t.organizer.itemsDataset().beginBatch());
  // Three digits make name order equal to number order; unpadded, "10.mp3" would sort before
  // "2.mp3". So 000 to 199 are kept, and 200 to 204 are dropped.
  for (int i = 0; i < 205; ++i) t.add(PlayLists::kMusicLists, "Long", t.path(QString("%1.mp3").arg(i, 3, 10, QChar('0'))));
  ASSERT_TRUE(t.organizer.itemsDataset().endBatch());
  t.lists.MusicPlayListLoad("Long");
  // The music list shares MEDIA_CTN with the video list, so the 3 from before is replaced.
  EXPECT_EQ(t.state.MEDIA_CTN, 200);
  EXPECT_EQ(t.state.MUSIC_ARR[199], t.path("199.mp3"));
  EXPECT_TRUE(t.state.MUSIC_ARR[200].isEmpty());
  EXPECT_EQ(t.statuses, QStringList{"Only the first 200 files of the list are played."});
}

TEST(SlideShow, WalksTheAlbumSkippingWhatCannotBeShownAndStartsAnew) {
  Lists t;
  t.trip();
  t.tunes();
  QFile::remove(t.path("p2.png"));
  t.lists.MGoBTNClick("Trip", "Tunes", "Fade", "3 Seconds");
  ASSERT_TRUE(t.state.PLAY_MLIST_FLG);
  EXPECT_EQ(t.timer2.interval(), 3000);
  EXPECT_EQ(t.state.CURRTIME, "3");
  EXPECT_EQ(t.state.CURRTIME2, 3);
  // p1 blended into itself.
  EXPECT_EQ(t.state.HLDPATH, t.path("p1.png"));
  // The first picture has none before it, so it stands on both sides of the transition.
  EXPECT_EQ(middle(t.lists.previousPicture()), QColor(Qt::red).rgb());
  EXPECT_EQ(middle(t.lists.nextPicture()), QColor(Qt::red).rgb());
  EXPECT_EQ(t.lists.nextPicture().size(), kCanvas);  // fitted on black, centred
  EXPECT_EQ(t.lists.nextPicture().pixel(0, 0), QColor(Qt::black).rgb());

  // p2 is gone, so one step passes over it to p3, with one status naming it. The transition starts
  // from p1, the picture last shown, not from the one skipped.
  t.lists.SlideShowStep();
  EXPECT_EQ(t.state.HLDPATH, t.path("p3.png"));
  EXPECT_EQ(middle(t.lists.previousPicture()), QColor(Qt::red).rgb());
  EXPECT_EQ(middle(t.lists.nextPicture()), QColor(Qt::blue).rgb());
  ASSERT_EQ(t.statuses.size(), 1);
  EXPECT_TRUE(t.statuses[0].contains("p2.png")) << t.statuses[0].toStdString();

  // An album edit counts from the next round.
  t.add(PlayLists::kAlbums, "Trip", t.picture("p4.png", Qt::yellow));
  // Made after p3 was prepared: a count of 0 means that the wrap step prepared nothing.
  QSignalSpy prepared(&t.lists, &PlayLists::slidesPrepared);
  t.lists.SlideShowStep();  // the wrap: nothing new
  EXPECT_EQ(prepared.size(), 0);
  EXPECT_EQ(t.state.HLDPATH, t.path("p3.png"));

  // The new round blends from the last picture of the old one, p3, into p1. It then goes p3, p4:
  // p2 is still missing, and p4, added during the first round, has its turn now.
  t.lists.SlideShowStep();
  EXPECT_EQ(t.state.HLDPATH, t.path("p1.png"));
  EXPECT_EQ(middle(t.lists.previousPicture()), QColor(Qt::blue).rgb());
  EXPECT_EQ(middle(t.lists.nextPicture()), QColor(Qt::red).rgb());
  t.lists.SlideShowStep();
  EXPECT_EQ(t.state.HLDPATH, t.path("p3.png"));
  t.lists.SlideShowStep();
  EXPECT_EQ(t.state.HLDPATH, t.path("p4.png"));
}

TEST(SlideShow, TransitionShowsTheChosenEffectAndAChangeWaitsForTheNextPicture) {
  Lists t;
  t.trip();
  t.tunes();
  t.lists.MGoBTNClick("Trip", "Tunes", "Fade", "5 Seconds");
  t.lists.SlideShowStep();  // p1 to p2
  // Works out the wanted picture with the same named filter on the two pictures the lists hold, so
  // no stored image is needed. Progress, input and target must be set before output() is asked
  // for.
  auto expected = [&](const QString& name, int progress) {
    auto filter = filters::Filter::transition(name);
    filter->setValue("Progress", progress);
    filter->setInput(t.lists.previousPicture());
    filter->setTarget(t.lists.nextPicture());
    return filter->output();
  };
  QSignalSpy shown(&t.lists, &PlayLists::pictureChanged);
  t.lists.ApplyTransition(50);
  EXPECT_EQ(t.lists.shownPicture(), expected("Fade", 50));
  // Shows that the two effects differ on these pictures; otherwise the checks by name would prove
  // nothing.
  EXPECT_NE(t.lists.shownPicture(), expected("Wipe", 50));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0][0].value<QImage>(), t.lists.shownPicture());

  // Chosen in the middle of p1 to p2: that transition stays a Fade to its end, and Wipe begins
  // with p2 to p3.
  t.lists.ListBox1Click("Wipe");
  t.lists.ApplyTransition(30);
  EXPECT_EQ(t.lists.shownPicture(), expected("Fade", 30));
  t.lists.SlideShowStep();  // p2 to p3
  t.lists.ApplyTransition(30);
  EXPECT_EQ(t.lists.shownPicture(), expected("Wipe", 30));
}

TEST(SlideShow, MusicListPlaysOnceWhileThePicturesGoOn) {
  Lists t;
  t.trip();
  t.tunes();
  t.lists.MGoBTNClick("Trip", "Tunes", "Fade", "5 Seconds");
  EXPECT_EQ(t.music.source(), t.path("s1.mp3"));
  EXPECT_EQ(t.state.CURRMUSIC_PATH, t.path("s1.mp3"));
  // For music MPLAY_CTN is one ahead of the song playing: 1 during s1, 2 during s2. A video list
  // counts from 0 instead.
  EXPECT_EQ(t.state.MPLAY_CTN, 1);
  EXPECT_FALSE(t.lastEnabled(t.runPlayListEnabled));
  t.lists.Timer2Timer();  // mid-song: the song plays on
  EXPECT_EQ(t.music.source(), t.path("s1.mp3"));

  Lists::nearTheEnd(t.music);
  ASSERT_TRUE(waitFor([&] { return t.music.source() == t.path("s2.mp3"); }));
  EXPECT_EQ(t.state.MPLAY_CTN, 2);
  EXPECT_EQ(t.state.CURRENT_PATH, t.path("s2.mp3"));
  // Made once s2 plays, so that the end of s1 cannot be taken for the end of the list.
  QSignalSpy finished(&t.music, &media::Player::finished);
  Lists::nearTheEnd(t.music);
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  const QString before = t.state.HLDPATH;
  // The second tick made by hand in an album of three, so short of the wrap step, which would
  // leave HLDPATH as it was.
  t.lists.Timer2Timer();
  EXPECT_NE(t.state.HLDPATH, before);
  // The last song stays open but silent: the music does not start over, while the pictures move
  // on.
  EXPECT_EQ(t.music.source(), t.path("s2.mp3"));
  EXPECT_FALSE(t.music.isPlaying());
  EXPECT_TRUE(t.state.PLAY_MLIST_FLG);

  // The music had run out, so it is started again to give Stop something to stop.
  t.music.play();
  t.lists.MStopBtnClick();
  EXPECT_FALSE(t.state.PLAY_MLIST_FLG);
  EXPECT_FALSE(t.music.isPlaying());
  EXPECT_EQ(t.showStopped.size(), 1);
  EXPECT_TRUE(t.lastEnabled(t.runPlayListEnabled));
  EXPECT_TRUE(t.lastEnabled(t.slideShowEnabled));
}

TEST(SlideShow, AlbumWithoutAPictureToShowPlaysItsMusicAlone) {
  // album prepares the case's album in a new Lists before the music is added; name tells in a
  // failure which case it was.
  struct Case {
    const char* name;
    std::function<void(Lists&)> album;
  };
  const Case cases[] = {
      {"every file missing",
       [](Lists& t) {
         t.trip();
         for (const char* p : {"p1.png", "p2.png", "p3.png"}) QFile::remove(t.path(p));
       }},
      {"no album of that name", [](Lists&) {}},
      {"not a picture", [](Lists& t) {
         // The bytes of a song under a picture's name: the file exists, but it does not load as an
         // image.
         QFile::copy(clip("song.mp3"), t.path("fake.png"));
         t.add(PlayLists::kAlbums, "Trip", t.path("fake.png"));
       }},
  };
  for (const Case& c : cases) {
    // A new Lists for each case, since the warnings and the showStopped count are expected to hold
    // that case's entries alone.
    Lists t;
    c.album(t);
    t.tunes();
    t.lists.MGoBTNClick("Trip", "Tunes", "Fade", "5 Seconds");
    EXPECT_EQ(t.warnings, QStringList{"No picture of the album - Trip - can be shown."}) << c.name;
    EXPECT_FALSE(t.lists.showRunning()) << c.name;
    // The show has ended, so this is enabled again although the music still plays and
    // PLAY_MLIST_FLG is set.
    EXPECT_TRUE(t.lastEnabled(t.runPlayListEnabled)) << c.name;
    EXPECT_EQ(t.showStopped.size(), 1) << c.name;
    // The music list plays all the same, song after song, until Stop.
    EXPECT_TRUE(t.state.PLAY_MLIST_FLG) << c.name;
    EXPECT_EQ(t.music.source(), t.path("s1.mp3")) << c.name;
    EXPECT_TRUE(t.music.isPlaying()) << c.name;
    EXPECT_EQ(t.state.CURRMUSIC_PATH, t.path("s1.mp3")) << c.name;
    EXPECT_EQ(t.state.MPLAY_CTN, 1) << c.name;
    t.lists.Timer2Timer();  // a tick with nothing to show leaves the song alone
    EXPECT_EQ(t.music.source(), t.path("s1.mp3")) << c.name;
    Lists::nearTheEnd(t.music);
    EXPECT_TRUE(waitFor([&] { return t.music.source() == t.path("s2.mp3"); })) << c.name;
    t.lists.MStopBtnClick();
    EXPECT_FALSE(t.state.PLAY_MLIST_FLG) << c.name;
    EXPECT_FALSE(t.music.isPlaying()) << c.name;
  }
}

TEST(SlideShow, NothingStartsWithoutEveryChoice) {
  Lists t;
  t.trip();
  t.tunes();
  // Set beforehand, to show that a refused start clears it.
  t.state.FRMOPEN_FLG = true;
  // Each entry leaves out one choice: album, music list or transition. The first spells out
  // std::tuple, which fixes the type the other two are converted to.
  for (const auto& [album, list, transition] : {std::tuple{"", "Tunes", "Fade"}, {"Trip", "", "Fade"}, {"Trip", "Tunes", ""}}) {
    t.lists.MGoBTNClick(album, list, transition, "5 Seconds");
    EXPECT_FALSE(t.state.PLAY_MLIST_FLG);
    EXPECT_FALSE(t.state.FRMOPEN_FLG);
    // Empty, not merely last "true": a refused start sends no signal at all.
    EXPECT_TRUE(t.runPlayListEnabled.isEmpty());
  }
}

TEST(SlideShow, DisplayTimeSetsTheTickAtOnceAlsoDuringAVideoList) {
  Lists t;
  t.mix();
  t.lists.ImageVLstGoClick("Mix");
  ASSERT_EQ(t.timer2.interval(), 2000);
  t.lists.CMBTIMEClick("3 Seconds");
  EXPECT_EQ(t.timer2.interval(), 3000);
  EXPECT_EQ(t.state.CURRTIME2, 3);
  // Two digits, so the whole number must be read: 30 gives 30000 ms, where the first digit alone
  // would give 3000.
  t.lists.CMBTIMEClick("30 Seconds");
  EXPECT_EQ(t.timer2.interval(), 30000);
  EXPECT_TRUE(t.state.PLAY_VLIST_FLG);
}

TEST(MusicPlayList, OpenedSongsPlayInOrderWithoutTheSlideShow) {
  Lists t;
  t.trip();
  const QStringList songs{t.copyClip("song.mp3", "s1.mp3"), t.copyClip("song.wma", "s2.wma"),
                          t.copyClip("sound.wav", "s3.wav")};
  // What the Open command does with several songs.
  t.lists.setMusicList(songs);
  // With both flags set the songs advance as a list, but ticks leave the album alone, although
  // "Trip" exists.
  t.state.PLAY_MLIST_FLG = t.state.FRMOPEN_FLG = true;
  // The number of the next song, as songs[0] is opened by hand below.
  t.state.MPLAY_CTN = 1;
  ASSERT_TRUE(t.music.open(songs[0]));
  // A marker no picture path can equal: any slide show step that showed a picture would replace
  // it.
  t.state.HLDPATH = "untouched";
  for (int i = 1; i < 3; ++i) {
    Lists::nearTheEnd(t.music);
    ASSERT_TRUE(waitFor([&] { return t.music.source() == songs[i]; })) << i;
    t.lists.Timer2Timer();
    EXPECT_EQ(t.state.HLDPATH, "untouched");
  }
  EXPECT_EQ(t.state.MPLAY_CTN, 3);
  EXPECT_TRUE(t.statuses.isEmpty());
}

// A song that cannot be opened is passed over once, not tried again on every tick.
TEST(MusicPlayList, SongThatCannotBeOpenedIsPassedOver) {
  Lists t;
  const QString broken = t.path("s2.mp3");
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a song at all");
  // Closed so that the text is on the disk before the player tries to open the file.
  file.close();
  t.lists.setMusicList({t.copyClip("song.mp3", "s1.mp3"), broken, t.copyClip("sound.wav", "s3.wav")});
  t.state.PLAY_MLIST_FLG = t.state.FRMOPEN_FLG = true;
  t.state.MPLAY_CTN = 1;
  ASSERT_TRUE(t.music.open(t.path("s1.mp3")));
  QSignalSpy errors(&t.music, &media::Player::errorOccurred);
  Lists::nearTheEnd(t.music);
  // At the end of s1 the broken s2 is tried once: the count moves past it and one error is
  // reported, with nothing open afterwards.
  ASSERT_TRUE(waitFor([&] { return t.state.MPLAY_CTN == 2; }));
  EXPECT_EQ(errors.size(), 1);
  t.lists.Timer2Timer();  // nothing open: the tick moves on
  EXPECT_EQ(t.music.source(), t.path("s3.wav"));
  // Still one error: the tick went on to s3.wav instead of trying s2 again.
  EXPECT_EQ(errors.size(), 1);
}
