/*
 * Tests the media player with a sound card and a clock that the test drives itself. Clips with
 * sound advance by the samples taken with audio.pump(), silent ones by clock.advance(), so the
 * expected positions can be worked out beforehand. Pictures arrive in their own time, so tests
 * wait for one with waitFor() before they look at it. Most clips are ready-made, while some tests
 * build files with ffmpeg or serve them from a local web server. The tests of planSource() and
 * fitRect() need no player.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/media/Player.h"
#include "platform/media/SourceOptions.h"
#include "platform/media/VideoView.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace media;

namespace {

// If the variable is not set, the result is just "/" and the name, so opening the clip fails.
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// qWaitFor keeps the event loop running between checks, so pictures and signals can arrive
// meanwhile. It returns false when the time runs out.
bool waitFor(const std::function<bool()>& condition, int ms = testing_support::kPatientMs) {
  return QTest::qWaitFor(condition, ms);
}

// A player on a test-driven sound card and clock: nothing moves unless the test moves it.
struct Rig {
  // 48,000 samples a second in two channels; pump() takes its length in seconds.
  ManualAudioOutput audio{48000, 2};
  ManualClock clock;
  // Declared last because it holds pointers to the two above: members are destroyed in reverse
  // order, so the player goes before the card and clock it uses.
  Player player{&audio, &clock};
};

QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
// An empty image is ruled out before its centre is read. The limits of 200 and 60 leave room for
// the colour shifts of lossy video.
bool isBlue(const QImage& i) { return !i.isNull() && centre(i).blue() > 200 && centre(i).red() < 60; }
bool isRed(const QImage& i) { return !i.isNull() && centre(i).red() > 200 && centre(i).blue() < 60; }

// Gives the largest distance from zero, so negative swings count too, and 0 for an empty list.
float peak(const std::vector<float>& samples) {
  float m = 0;
  for (float s : samples) m = std::max(m, std::fabs(s));
  return m;
}

}  // namespace

TEST(SourcePlan, ProtocolsFollowTheSource) {
  struct Case {
    QString source;
    QString url;  // empty: refused
    QString whitelist;
    bool remote;
  };
  const QString cwd = QDir::currentPath();
  // A local path gets an explicit "file:" in front, a web address is kept as typed, capitals
  // included, and a blank text or another scheme followed by "://" is refused.
  const Case cases[] = {
      {"/tmp/a b.mp4", "file:/tmp/a b.mp4", kLocalProtocols, false},
      {"clip.mp4", "file:" + cwd + "/clip.mp4", kLocalProtocols, false},
      // A name that looks like another protocol stays a file name.
      {"concat:x.mp4", "file:" + cwd + "/concat:x.mp4", kLocalProtocols, false},
      {"file:///tmp/x.mp4", "file:/tmp/x.mp4", kLocalProtocols, false},
      {"http://127.0.0.1/x.m3u8", "http://127.0.0.1/x.m3u8", kWebProtocols, true},
      {"HTTPS://example.org/a.mp4", "HTTPS://example.org/a.mp4", kWebProtocols, true},
      {"rtsp://example.org/a", "", "", false},
      {"ftp://example.org/a.mp4", "", "", false},
      {"  ", "", "", false},
  };
  for (const Case& c : cases) {
    const SourcePlan plan = planSource(c.source, {});
    SCOPED_TRACE(c.source.toStdString());
    EXPECT_EQ(plan.url, c.url);
    // A plan has either a url or an error, so a refused source must come with a reason.
    EXPECT_EQ(plan.error.isEmpty(), !c.url.isEmpty());
    EXPECT_EQ(plan.protocolWhitelist, c.whitelist);
    EXPECT_EQ(plan.remote, c.remote);
    // Stated apart from the table, so it holds even if the lists of protocols change: a plan for a
    // web source must not allow files.
    EXPECT_FALSE(plan.protocolWhitelist.contains("file") && plan.remote);
  }
}

TEST(SourcePlan, OptionTextCannotWidenTheProtocols) {
  // Entries are split at colons and at line ends. Of the four here, the two that name protocol
  // lists are dropped and the other two stay in order, while the whitelist still follows from the
  // source alone.
  const SourcePlan plan = planSource(
      "http://h/a.m3u8", "probesize=32:protocol_whitelist=file,http\nanalyzeduration=0:protocol_blacklist=");
  const QList<QPair<QString, QString>> expected = {{"probesize", "32"}, {"analyzeduration", "0"}};
  EXPECT_EQ(plan.options, expected);
  EXPECT_EQ(plan.protocolWhitelist, QString(kWebProtocols));
}

TEST(Player, EveryFormatOpensWithItsLength) {
  struct Case {
    const char* name;
    bool video;
  };
  const Case cases[] = {{"clip.mp4", true}, {"clip.avi", true}, {"clip.wmv", true},
                        {"clip.mov", true}, {"clip.flv", true}, {"clip.mpg", true},
                        {"song.mp3", false}, {"sound.wav", false}, {"song.wma", false}};
  // One player serves the whole list, so each open also has to replace a clip that is still
  // playing.
  Rig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(rig.player.open(clip(c.name))) << rig.player.lastError().toStdString();
    // The margin allows for containers and codecs whose length is not exactly two seconds.
    EXPECT_NEAR(rig.player.duration(), 2.0, 0.1);
    EXPECT_EQ(rig.player.hasVideo(), c.video);
    EXPECT_TRUE(rig.player.hasAudio());
    EXPECT_TRUE(rig.player.isPlaying());
    if (c.video) EXPECT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
    // Sound comes out of the card: a second of it is not silence.
    EXPECT_GT(peak(rig.audio.pump(0.5)), 0.05f);
  }
}

TEST(Player, MissingFileFailsAndLeavesThePlayerAsItWas) {
  Rig rig;
  QSignalSpy errors(&rig.player, &Player::errorOccurred);
  EXPECT_FALSE(rig.player.open(clip("no-such-file.mp4")));
  EXPECT_FALSE(rig.player.isOpen());
  EXPECT_EQ(rig.player.duration(), 0.0);
  EXPECT_EQ(rig.player.position(), 0.0);
  // One failed open is reported once.
  EXPECT_EQ(errors.count(), 1);

  ASSERT_TRUE(rig.player.open(clip("tone8.wav")));
  rig.audio.pump(0.5);
  EXPECT_FALSE(rig.player.open(clip("no-such-file.mp4")));
  EXPECT_EQ(errors.count(), 2);
  // The song that played goes on playing.
  EXPECT_TRUE(rig.player.isPlaying());
  EXPECT_EQ(rig.player.source(), clip("tone8.wav"));
  // Taken after the failed open, so the half second pumped next must show up in full on the old
  // song.
  const double before = rig.player.position();
  EXPECT_GT(peak(rig.audio.pump(0.5)), 0.05f);
  EXPECT_NEAR(rig.player.position() - before, 0.5, 0.05);
}

TEST(Player, SoundCardDrivesThePositionAndPauseHoldsIt) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("tone8.wav")));
  // Gets past the start of playback first, so that the second measured next is not mixed with it.
  rig.audio.pump(0.2);
  const double p0 = rig.player.position();
  rig.audio.pump(1.0);
  const double p1 = rig.player.position();
  EXPECT_NEAR(p1 - p0, 1.0, 0.05);

  rig.player.pause();
  // The card goes on asking for samples during a pause. It must get exact zeros, and they must not
  // move the position.
  EXPECT_EQ(peak(rig.audio.pump(0.5)), 0.0f);
  EXPECT_DOUBLE_EQ(rig.player.position(), p1);
  rig.player.play();
  rig.audio.pump(0.5);
  EXPECT_NEAR(rig.player.position() - p1, 0.5, 0.05);
}

TEST(Player, TempoFiltersMoveThePositionInSourceTime) {
  struct Case {
    // atempo changes how much of the clip fits into a second of sound: at 2.0, one second from the
    // card uses up two seconds of the clip, and the position counts the clip's seconds.
    const char* filter;
    double perSecond;
    double tolerance;
  };
  const Case cases[] = {{"atempo=2.0", 2.0, 0.1}, {"atempo=0.5", 0.5, 0.05}, {"atempo=1.0", 1.0, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    Rig rig;
    ASSERT_TRUE(rig.player.open(clip("tone8.wav")));
    rig.audio.pump(0.3);
    const double before = rig.player.position();
    ASSERT_TRUE(rig.player.setAudioFilter(c.filter));
    // The new graph starts where the old one was.
    EXPECT_NEAR(rig.player.position(), before, 0.05);
    // Lets the new filter settle before measuring. At 2.0 the test gets about 0.3 + 0.6 + 2.0 =
    // 2.9 seconds into the clip, so a shorter clip would end too early.
    rig.audio.pump(0.3);
    const double p0 = rig.player.position();
    rig.audio.pump(1.0);
    EXPECT_NEAR(rig.player.position() - p0, c.perSecond, c.tolerance);
  }
}

TEST(Player, VolumeZeroIsSilence) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("tone8.wav")));
  rig.player.setVolume(0.0);
  EXPECT_EQ(peak(rig.audio.pump(0.5)), 0.0f);
  rig.player.setVolume(0.5);
  const float half = peak(rig.audio.pump(0.5));
  rig.player.setVolume(1.0);
  const float full = peak(rig.audio.pump(0.5));
  EXPECT_GT(full, 0.05f);
  // Volume scales the samples in a straight line: half the volume gives half the peak.
  EXPECT_NEAR(half, full / 2, 0.02);
  rig.player.setVolume(7.0);  // out of range: clamped
  EXPECT_EQ(rig.player.volume(), 1.0);
  rig.player.setVolume(-0.5);  // silence, not the sound turned upside down
  EXPECT_EQ(rig.player.volume(), 0.0);
  EXPECT_EQ(peak(rig.audio.pump(0.5)), 0.0f);
}

TEST(Player, SeeksAreAccurate) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("redblue.mp4")));
  rig.player.pause();
  ASSERT_TRUE(waitFor([&] { return isRed(rig.player.currentImage()); }));
  // Only one key frame, at the start: a seek to it would show red.
  rig.player.setPosition(1.5);
  // The clip is red at 0.5 and blue at 1.5. To show blue, the player must decode from the key
  // frame at the start up to the time asked for, and not stop at the key frame.
  ASSERT_TRUE(waitFor([&] { return isBlue(rig.player.currentImage()); }));
  EXPECT_NEAR(rig.player.position(), 1.5, 0.05);
  rig.player.setPosition(0.5);
  ASSERT_TRUE(waitFor([&] { return isRed(rig.player.currentImage()); }));
  EXPECT_NEAR(rig.player.position(), 0.5, 0.05);
  EXPECT_FALSE(rig.player.isPlaying());
  // Out of range: held to the clip, at once.
  rig.player.setPosition(-5);
  EXPECT_EQ(rig.player.position(), 0.0);
  rig.player.setPosition(rig.player.duration() + 10);
  EXPECT_LE(rig.player.position(), rig.player.duration());
}

TEST(Player, StepShowsTheNextFrame) {
  // One clip without sound and one with it, since their positions follow different clocks and a
  // step must work for both while paused.
  for (const char* name : {"silent.mp4", "clip.mp4"}) {
    SCOPED_TRACE(name);
    Rig rig;
    ASSERT_TRUE(rig.player.open(clip(name)));
    rig.player.pause();
    ASSERT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
    for (int i = 0; i < 3; ++i) {
      // A deep copy, so that nothing done to the player's picture during the step can change the
      // one to compare with.
      const QImage before = rig.player.currentImage().copy();
      const double p0 = rig.player.position();
      ASSERT_TRUE(rig.player.stepFrame());
      EXPECT_NE(rig.player.currentImage(), before);
      EXPECT_NEAR(rig.player.position() - p0, rig.player.frameDuration(), 0.01);
      EXPECT_FALSE(rig.player.isPlaying());
    }
  }
}

TEST(Player, PictureSpeedFilterReportsSourceTime) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("silent.mp4")));
  rig.player.pause();
  ASSERT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
  // Set up before the filter is changed, so a count above 0 means that a picture has come since.
  QSignalSpy frames(&rig.player, &Player::frameChanged);
  ASSERT_TRUE(rig.player.setVideoFilter("setpts=0.5*PTS"));
  ASSERT_TRUE(waitFor([&] { return frames.count() > 0; }));
  rig.player.play();
  // The filter halves the time stamps, so the picture runs at double speed: 0.5 seconds on the
  // clock are 0.5 / 0.5 = 1.0 second of the clip.
  rig.clock.advance(0.5);
  EXPECT_TRUE(waitFor([&] { return std::fabs(rig.player.position() - 1.0) <= 0.05; }))
      << rig.player.position();
}

TEST(Player, EndStopsAtTheEnd) {
  for (const char* name : {"silent.mp4", "song.mp3"}) {
    SCOPED_TRACE(name);
    Rig rig;
    QSignalSpy finished(&rig.player, &Player::finished);
    ASSERT_TRUE(rig.player.open(clip(name)));
    // Drives both the clock and the card, because the silent clip follows the first and the song
    // the second. present() is called by hand so the player takes note of the new time.
    ASSERT_TRUE(waitFor([&] {
      rig.clock.advance(0.25);
      rig.audio.pump(0.25);
      rig.player.present();
      return finished.count() > 0;
    }));
    EXPECT_FALSE(rig.player.isPlaying());
    EXPECT_DOUBLE_EQ(rig.player.position(), rig.player.duration());
    // More sound and another present() after the end must neither emit finished again nor move the
    // position.
    rig.audio.pump(0.5);
    rig.player.present();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_DOUBLE_EQ(rig.player.position(), rig.player.duration());
    // Play at the end starts over.
    rig.player.play();
    EXPECT_TRUE(rig.player.isPlaying());
    EXPECT_LT(rig.player.position(), 0.1);
  }
}

TEST(Player, BrokenFilterKeepsTheOldOne) {
  Rig rig;
  QSignalSpy errors(&rig.player, &Player::errorOccurred);
  EXPECT_FALSE(rig.player.setVideoFilter("nosuchfilter=1"));  // nothing open yet
  ASSERT_TRUE(rig.player.open(clip("clip.mp4")));
  ASSERT_TRUE(rig.player.setVideoFilter("setpts=0.5*PTS"));
  ASSERT_TRUE(rig.player.setAudioFilter("atempo=2.0"));
  EXPECT_FALSE(rig.player.setVideoFilter("nosuchfilter=1"));
  // Here the filter exists but its value is no number, unlike the unknown filter name above.
  EXPECT_FALSE(rig.player.setAudioFilter("atempo=banana"));
  EXPECT_EQ(rig.player.videoFilter(), "setpts=0.5*PTS");
  EXPECT_EQ(rig.player.audioFilter(), "atempo=2.0");
  // The three refusals are the one with nothing open and the two just above; the filters that were
  // accepted report nothing.
  EXPECT_EQ(errors.count(), 3);
  // Still playing, through the old graph.
  EXPECT_GT(peak(rig.audio.pump(0.3)), 0.05f);
}

TEST(Player, CloseEmptiesThePlayer) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("clip.mp4")));
  ASSERT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
  rig.player.close();
  EXPECT_FALSE(rig.player.isOpen());
  EXPECT_FALSE(rig.player.isPlaying());
  EXPECT_EQ(rig.player.duration(), 0.0);
  EXPECT_EQ(rig.player.position(), 0.0);
  EXPECT_TRUE(rig.player.currentImage().isNull());
  // The card may still ask for samples after close() and must get silence.
  EXPECT_EQ(peak(rig.audio.pump(0.2)), 0.0f);
}

// A playlist from the web may not make the player read local files.
TEST(Player, WebPlaylistCannotReachLocalFiles) {
  QTemporaryDir dir;
  const QString segment = clip("segment.ts");
  // The two playlists differ in the segment's address alone, so that is what makes one open and
  // the other fail.
  auto playlist = [](const QString& entry) {
    return QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n%1\n"
                          "#EXT-X-ENDLIST\n").arg(entry).toUtf8();
  };
  testing_support::writeFile(dir.filePath("local.m3u8"), playlist(QUrl::fromLocalFile(segment).toString()));
  testing_support::writeFile(dir.filePath("web.m3u8"), playlist("segment.ts"));
  QFile::copy(segment, dir.filePath("segment.ts"));

  QProcess server;
  // Port 0 lets the system pick a free port, and -u stops Python from holding back the line that
  // names it.
  server.start("python3", {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir.path()});
  QByteArray banner;
  // Output may come in pieces, so it is collected until the port is mentioned.
  ASSERT_TRUE(waitFor([&] {
    banner += server.readAllStandardOutput();
    return banner.contains("port");
  }));
  const auto m = QRegularExpression("port (\\d+)").match(QString::fromUtf8(banner));
  ASSERT_TRUE(m.hasMatch());
  const QString base = "http://127.0.0.1:" + m.captured(1) + "/";

  Rig rig;
  // The segment exists on the disk, and a copy of it plays over the web below, so this refusal is
  // not due to a missing or broken file.
  EXPECT_FALSE(rig.player.open(base + "local.m3u8"));
  EXPECT_FALSE(rig.player.isOpen());
  // The same playlist with its segment on the web plays.
  EXPECT_TRUE(rig.player.open(base + "web.m3u8")) << rig.player.lastError().toStdString();
  rig.player.close();
  server.kill();
  server.waitForFinished();
}

TEST(Player, StalledServerTimesOut) {
  QTcpServer silent;  // accepts connections and never answers
  // The system completes connections to a listening port without the program's help, so connecting
  // works and it is the reading that stalls.
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
  Rig rig;
  // Must be set before open(), because open() itself does the read that has to give up.
  rig.player.setReadTimeout(500);
  EXPECT_FALSE(rig.player.open(QStringLiteral("http://127.0.0.1:%1/a.mp4").arg(silent.serverPort())));
  EXPECT_FALSE(rig.player.isOpen());
  EXPECT_FALSE(rig.player.lastError().isEmpty());
}

TEST(VideoView, PictureKeepsItsShape) {
  struct Case {
    QSize area;
    double aspect;
    QRect expected;
  };
  // The second case takes the full width of 200, which gives a height of 200 / 2.0 = 100 and a top
  // edge of (200 - 100) / 2 = 50. An empty area gives an empty rectangle, and so does an aspect
  // that is not a number, which needs care because comparisons such as < and > are false for it.
  const Case cases[] = {{{200, 100}, 2.0, {0, 0, 200, 100}},
                        {{200, 200}, 2.0, {0, 50, 200, 100}},
                        {{300, 100}, 1.0, {100, 0, 100, 100}},
                        {{0, 100}, 1.0, {}},
                        {{100, 100}, std::nan(""), {}}};
  for (const Case& c : cases) EXPECT_EQ(VideoView::fitRect(c.area, c.aspect), c.expected);
}

TEST(VideoView, PaintsTheFrameWithItsDisplayShape) {
  Rig rig;
  VideoView view;
  view.resize(400, 400);
  view.setPlayer(&rig.player);
  ASSERT_TRUE(rig.player.open(clip("wide.mp4")));  // 160x120 with 4:3 pixels: 16:9
  ASSERT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
  EXPECT_NEAR(rig.player.displayAspect(), 16.0 / 9.0, 0.01);
  // At 16:9 the picture is 400 wide and 225 high, so it covers about 88 to 312 from the top: 100
  // lies inside, 60 and 340 outside. Drawn by its stored 160x120 shape it would be 300 high, from
  // 50 to 350, and both outer points would hit it.
  const QImage shot = view.grab().toImage();
  EXPECT_EQ(shot.pixelColor(200, 200).green() > 100, true);
  EXPECT_EQ(shot.pixelColor(200, 60), QColor(Qt::black));   // above the 400x225 picture
  EXPECT_EQ(shot.pixelColor(200, 340), QColor(Qt::black));  // below it
  EXPECT_GT(shot.pixelColor(200, 100).green(), 100);
}

// A clip filmed on its side: its display matrix says to turn it a quarter. The frames come out
// turned as the ffmpeg command turns them, so a capture is upright.
TEST(Player, FramesAreTurnedAsTheClipsDisplayMatrixSays) {
  QTemporaryDir dir;
  const QString flat = dir.filePath("flat.mp4"), turned = dir.filePath("turned.mp4");
  // Makes a 32x32 red square and widens it to 64x32 with blue on the right, so the two ends can be
  // told apart.
  ASSERT_EQ(testing_support::runProgram(
                "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                           "color=c=red:size=32x32:rate=10,pad=w=64:h=32:x=0:y=0:color=blue", "-t",
                           "0.5", "-c:v", "mpeg4", "-q:v", "2", flat}),
            0);
  // Copies the video stream without encoding it again and only marks it as turned, so the two
  // files hold the same pictures.
  ASSERT_EQ(testing_support::runProgram("ffmpeg", {"-v", "error", "-y", "-i", flat, "-c", "copy",
                                                   "-metadata:s:v:0", "rotate=90", turned}),
            0);
  for (const auto& [path, size] : {std::pair{flat, QSize(64, 32)}, std::pair{turned, QSize(32, 64)}}) {
    SCOPED_TRACE(path.toStdString());
    const QString reference = path + ".png";
    // ffmpeg applies the turn itself when it writes this picture, which makes it the measure for
    // the player's frame.
    ASSERT_EQ(testing_support::runProgram("ffmpeg", {"-v", "error", "-y", "-i", path, "-frames:v", "1", reference}), 0);
    const QImage expected(reference);
    ASSERT_EQ(expected.size(), size);
    Rig rig;
    ASSERT_TRUE(rig.player.open(path));
    rig.player.pause();
    ASSERT_TRUE(waitFor([&] { return !rig.player.currentImage().isNull(); }));
    const QImage frame = rig.player.currentImage();
    EXPECT_EQ(frame.size(), size);
    // Two opposite corners, 4 pixels in from the edges. The size alone would also fit a turn in
    // the wrong direction, but that would swap red and blue.
    for (const QPoint at : {QPoint(4, 4), QPoint(size.width() - 4, size.height() - 4)}) {
      const bool redThere = expected.pixelColor(at).red() > 200;
      EXPECT_EQ(frame.pixelColor(at).red() > 200, redThere) << at.x() << "," << at.y();
      EXPECT_EQ(frame.pixelColor(at).blue() > 200, !redThere) << at.x() << "," << at.y();
    }
  }
}
