#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>

#include "platform/media/Player.h"
#include "tests/support/Waits.h"

using namespace media;

namespace {
QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }
}  // namespace

// SDL's disk driver writes what a card would play; the sound between the first and the last
// sample that is not silence is the song, at its own length.
TEST(SdlOutput, SongPlaysItsLength) {
  QTemporaryDir dir;
  const QString out = dir.filePath("card.raw");
  qputenv("SDL_AUDIODRIVER", "disk");
  qputenv("SDL_DISKAUDIOFILE", out.toUtf8());
  Player player;
  QSignalSpy finished(&player, &Player::finished);
  ASSERT_TRUE(player.open(clip("song.mp3"))) << player.lastError().toStdString();
  ASSERT_TRUE(player.hasAudio());
  const int rate = player.audioRate();
  const int channels = player.audioChannels();
  ASSERT_GT(rate, 0);
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  player.close();

  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
  std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
  size_t first = samples.size(), last = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > 1e-4f) {
      first = std::min(first, i);
      last = i;
    }
  }
  ASSERT_LT(first, last);
  const double seconds = double(last - first + 1) / channels / rate;
  EXPECT_NEAR(seconds, 2.0, 0.1);
}

// Without a sound card the pictures play on the clock and a song still runs to its end.
TEST(SdlOutput, NoCardStillPlays) {
  qputenv("SDL_AUDIODRIVER", "no-such-driver");
  Player player;
  ASSERT_TRUE(player.open(clip("clip.mp4"))) << player.lastError().toStdString();
  EXPECT_TRUE(player.hasVideo());
  EXPECT_FALSE(player.hasAudio());
  QSignalSpy finished(&player, &Player::finished);
  ASSERT_TRUE(player.open(clip("song.mp3")));
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_DOUBLE_EQ(player.position(), player.duration());
}

// Opening the sound card must not take the stop signals away from the program.
TEST(SdlOutput, StopSignalsStayWithTheProgram) {
  qputenv("SDL_AUDIODRIVER", "dummy");
  Player player;
  ASSERT_TRUE(player.open(clip("song.mp3")));
  ASSERT_GT(player.audioRate(), 0);
  for (int signal : {SIGTERM, SIGINT}) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
  }
}
