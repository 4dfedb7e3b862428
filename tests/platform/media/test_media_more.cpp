/*
 * Runs the player and the AVI exporter on real clips and on a disc image built for each test. In
 * the player tests sound leaves through an output that the test pumps by hand, and present() is
 * called to let the player act on what was played, with spies counting the signals. The export
 * tests judge three things: the returned result, the written file as ffprobe describes it, and the
 * directory listing, hidden files included, which shows up leftovers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <sys/stat.h>

#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/media/Exporter.h"
#include "platform/media/Player.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MakeCdImage.h"
#include "tests/support/Waits.h"

using namespace media;

namespace {

// With the variable unset this gives "/name" in the root directory, so the tests fail when they
// open the clip.
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// The player is given pointers to the other two members, so they are declared before it: they are
// built first and destroyed after it.
struct Rig {
  ManualAudioOutput audio{48000, 2};
  ManualClock clock;
  Player player{&audio, &clock};
};

float peak(const std::vector<float>& samples) {
  float m = 0;
  for (float s : samples) m = std::max(m, std::fabs(s));
  return m;
}

QJsonObject probe(const QString& file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", file});
  p.waitForFinished(30000);
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

TEST(PlayerSteps, FramesStepForwardAndBackExactly) {
  Rig rig;
  ASSERT_TRUE(rig.player.open(clip("clip10.mp4")));
  rig.player.pause();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.player.currentImage().isNull(); }, testing_support::kPatientMs));
  ASSERT_NEAR(rig.player.frameDuration(), 0.1, 1e-6);
  // The first picture has none before it.
  EXPECT_FALSE(rig.player.previousFrame());
  // copy() takes the pixels themselves, so a saved frame cannot change if the player reuses its
  // buffer. Index i in the list is the frame at 0.1 * i seconds.
  QList<QImage> seen{rig.player.currentImage().copy()};
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(rig.player.stepFrame());
    EXPECT_NEAR(rig.player.position(), 0.1 * i, 0.01);
    seen << rig.player.currentImage().copy();
  }
  // The player stands on frame 3 here, so the first step back must land on frame 2, and the third
  // on frame 0.
  for (int i = 2; i >= 0; --i) {
    ASSERT_TRUE(rig.player.previousFrame());
    EXPECT_FALSE(rig.player.isPlaying());
    EXPECT_NEAR(rig.player.position(), 0.1 * i, 0.01);
    EXPECT_EQ(rig.player.currentImage(), seen[i]) << "frame " << i;
  }
}

TEST(PlayerSteps, RepeatStartsOverInsteadOfEnding) {
  Rig rig;
  QSignalSpy finished(&rig.player, &Player::finished);
  QSignalSpy looped(&rig.player, &Player::looped);
  ASSERT_TRUE(rig.player.open(clip("tone1-440.wav")));
  rig.player.setRepeat(true);
  // Waiting for the second loop shows that repeat stays in force after the first.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    rig.audio.pump(0.25);
    rig.player.present();
    return looped.count() >= 2;
  }, testing_support::kPatientMs));
  EXPECT_EQ(finished.count(), 0);
  EXPECT_TRUE(rig.player.isPlaying());
  EXPECT_GT(peak(rig.audio.pump(0.3)), 0.05f);
  EXPECT_LT(rig.player.position(), 1.0);

  rig.player.setRepeat(false);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    rig.audio.pump(0.25);
    rig.player.present();
    return finished.count() == 1;
  }, testing_support::kPatientMs));
  EXPECT_FALSE(rig.player.isPlaying());
}

TEST(AviExport, TheSelectionBecomesAnAviWithPictureAndSound) {
  QTemporaryDir dir;
  const QString target = dir.filePath("part.avi");
  QList<double> shares;
  const ExportResult r = exportAvi({clip("clip10.mp4"), target, 0.5, 1.5, {}},
                                   [&](double share) { shares << share; });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const QJsonObject info = probe(target);
  EXPECT_EQ(info["format"].toObject()["format_name"].toString(), "avi");
  EXPECT_NEAR(info["format"].toObject()["duration"].toString().toDouble(), 1.0, 0.15);
  QStringList codecs;
  for (const auto& s : info["streams"].toArray()) codecs << s.toObject()["codec_name"].toString();
  EXPECT_EQ(codecs, QStringList({"mpeg4", "pcm_s16le"}));
  // last() on an empty list is not allowed, so this has to stop the test first.
  ASSERT_FALSE(shares.isEmpty());
  EXPECT_DOUBLE_EQ(shares.last(), 1.0);
  // Nothing of the work is left beside the file.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"part.avi"}));

  // No end: to the end of the source; a sound file gives sound alone.
  const ExportResult whole = exportAvi({clip("tone1-660.wav"), dir.filePath("tone.avi"), 0.0, -1.0, {}});
  ASSERT_TRUE(whole.ok) << whole.error.toStdString();
  const QJsonObject tone = probe(dir.filePath("tone.avi"));
  EXPECT_NEAR(tone["format"].toObject()["duration"].toString().toDouble(), 1.0, 0.1);
  EXPECT_EQ(tone["streams"].toArray().size(), 1);
}

TEST(AviExport, AFailedWriteLeavesNoFileAndKeepsTheOldOne) {
  QTemporaryDir dir;
  const QString target = dir.filePath("old.avi");
  QFile old(target);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("the old file");
  old.close();
  ExportRequest request{clip("clip10.mp4"), target, 0.0, 2.0, {}};
  // The export fails partway, not at the start: a write of 4096 bytes at offset 12288 ends at
  // 16384 and passes, while one at 16384 would end at 20480 and is refused.
  request.writeCheck = [](long long offset, int size) { return offset + size < 20000; };
  const ExportResult r = exportAvi(request);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.stopped);
  EXPECT_TRUE(r.error.endsWith("could not be written: the disk is full.")) << r.error.toStdString();
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old file");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.avi"}));

  // A stop ends the work the same way.
  std::atomic<bool> stop{true};
  // The flag is already set before the call, so the outcome does not depend on timing. The empty
  // braces before it pass no progress callback.
  const ExportResult stopped = exportAvi({clip("clip10.mp4"), dir.filePath("new.avi"), 0.0, -1.0, {}}, {}, &stop);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_FALSE(QFile::exists(dir.filePath("new.avi")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.avi"}));

  // A disk that takes no more, as the system says it: the same, with the file named.
  old.close();
  // Declared outside the block so that the result outlives the limit object, which is gone before
  // the checks below run.
  ExportResult full;
  {
    testing_support::FileSizeLimit limit(20000);
    ASSERT_TRUE(limit.ok());
    full = exportAvi({clip("clip10.mp4"), target, 0.0, 2.0, {}});
  }
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(full.error, target + " could not be written: the file would be larger than this system allows.");
  // Opening by name again reads whatever file now stands there, so a replaced file would be
  // noticed.
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "the old file");
  old.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.avi"}));

  // A new file is the user's like any other: the usual mode, not a private one.
  const mode_t mask = ::umask(027);
  // The mask belongs to the whole process, so it is put back straight after the call, before an
  // assertion can leave the test.
  const ExportResult made = exportAvi({clip("clip10.mp4"), dir.filePath("new.avi"), 0.0, 1.0, {}});
  ::umask(mask);
  ASSERT_TRUE(made.ok) << made.error.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(dir.filePath("new.avi")).constData(), &st), 0);
  // The usual 0666 without the bits of 027 is 0640; 07777 strips the file type from st_mode.
  EXPECT_EQ(st.st_mode & 07777, mode_t(0640));
}

TEST(AviExport, BadRequestsSayWhy) {
  QTemporaryDir dir;
  struct Case {
    QString source;
    double start, end;
    const char* says;
  };
  // An end before the start is an empty selection, but a negative end means the end of the source,
  // so the last two cases must fail because of their source.
  const Case cases[] = {
      {clip("clip10.mp4"), 1.5, 0.5, "empty"},
      {clip("no-such.mp4"), 0, -1, "Cannot open"},
      {"http://127.0.0.1:9/a.mp4", 0, -1, "this computer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const ExportResult r = exportAvi({c.source, dir.filePath("x.avi"), c.start, c.end, {}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(c.says)) << r.error.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

// A disc image of three two-second tones, read through libcdio.
class CdImage : public ::testing::Test {
 protected:
  void SetUp() override { cue = testing_support::makeCdImage(dir.path(), {440, 660, 880}); }
  QTemporaryDir dir;
  QString cue;
};

TEST_F(CdImage, TracksAreChaptersAndPlayTheirOwnTone) {
  Rig rig;
  ASSERT_TRUE(rig.player.openCd(cue)) << rig.player.lastError().toStdString();
  EXPECT_EQ(rig.player.chapters(), QList<double>({0.0, 2.0, 4.0}));
  EXPECT_NEAR(rig.player.duration(), 6.0, 0.01);
  const double tones[] = {440, 660, 880};
  // Going 1, 0, 2 seeks both backwards and forwards, so simply playing on from track to track
  // could not pass.
  for (int track : {1, 0, 2}) {
    SCOPED_TRACE(track);
    ASSERT_TRUE(rig.player.seekChapter(track));
    rig.player.play();
    const std::vector<float> sound = rig.audio.pump(0.5);
    EXPECT_EQ(rig.player.currentChapter(), track);
    // A tone crosses zero twice in each cycle: 440 Hz gives 880 crossings a second. The tolerance
    // of 20 equals 10 Hz, far less than the 220 Hz between tracks.
    EXPECT_NEAR(testing_support::crossingsPerSecond(sound, 48000), 2 * tones[track], 20);
  }
  // Tracks count from 0, so 3 is one past the last.
  EXPECT_FALSE(rig.player.seekChapter(3));
}

TEST_F(CdImage, TheDiscEndsAtItsLastTrack) {
  Rig rig;
  QSignalSpy finished(&rig.player, &Player::finished);
  ASSERT_TRUE(rig.player.openCd(cue));
  ASSERT_TRUE(rig.player.seekChapter(2));
  rig.player.play();
  // The last track starts at 4.0, so two seconds bring playback to the disc's end at 6.0.
  rig.audio.pump(2.0);
  // Within a second of the disc's end the end is seen, and reading has stopped.
  rig.audio.pump(1.0);
  rig.player.present();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(rig.player.readAtEnd());
  EXPECT_DOUBLE_EQ(rig.player.position(), 6.0);
}

TEST(CdDevice, NoDiscIsAnError) {
  Rig rig;
  QTemporaryDir dir;
  QSignalSpy errors(&rig.player, &Player::errorOccurred);
  // The path lies in a fresh directory, so nothing can exist there. The error is counted without
  // running the event loop, so it must be signalled before openCd() returns.
  EXPECT_FALSE(rig.player.openCd(dir.filePath("no-drive")));
  EXPECT_FALSE(rig.player.isOpen());
  EXPECT_EQ(errors.count(), 1);
}
