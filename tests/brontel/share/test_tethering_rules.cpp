#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "brontel/share/TetheringRules.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace brontel::tethering_rules;
using testing_support::readFile;
using testing_support::writeFile;

TEST(TetheringRules, PeersAndPairing) {
  const QStringList texts{"LumadexiaApp1:Anna 37", "LumadexiaApp1", "LumadexiaApp2:x", "Lumadex"};
  EXPECT_EQ(peerIndexes(texts), (QList<int>{0, 1}));
  EXPECT_TRUE(shouldPair("Lumadexia"));
  EXPECT_FALSE(shouldPair("Lumadexia2"));
  EXPECT_FALSE(shouldPair("lumadexia"));
}

TEST(TetheringRules, Descriptions) {
  EXPECT_EQ(mediaDescription("/m/song.mp3", senderName("Anna", "LumadexiaApp1:Anna 37")),
            "Mediasong.mp3 - Anna");
  EXPECT_EQ(mediaDescription("/m/song.mp3", senderName("  ", "LumadexiaApp1:5")),
            "Mediasong.mp3 - 5");
  EXPECT_EQ(profileSuffix("Anna", 37), "Anna 37");
  EXPECT_EQ(profileSuffix(" ", 5), "5");
  EXPECT_EQ(pictureDescription("LumadexiaApp1:Bo 3", "ready"), "PictureLumadexiaApp1:Bo 3|ready");
  EXPECT_EQ(textDescription("LumadexiaApp1:Bo 3", ""), "TextLumadexiaApp1:Bo 3|");
  EXPECT_EQ(kindOf("File x"), Received::Ignored);
  EXPECT_EQ(kindOf("Other thing"), Received::Ignored);
  EXPECT_EQ(kindOf("Picturex|y"), Received::Picture);
  EXPECT_EQ(kindOf("Textx|y"), Received::Text);
  EXPECT_EQ(kindOf("Mediaa - b"), Received::Media);
}

TEST(TetheringRules, ReceivedNamesStayInsideTheFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("in");  // without its trailing separator
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* description;
    const char* file;  // empty: nothing may be written
    const char* sender;
  };
  const Case cases[] = {
      {"Mediamy-song.mp3 - Anna", "my-song.mp3", "Anna"},
      {"MediaC:\\x\\a.jpg - Bo", "a.jpg", "Bo"},
      {"Media../../evil - Bo", "evil", "Bo"},
      {"Media.. - Bo", "", "Bo"},
      {"Media - Bo", "", "Bo"},
      {"Medianame\x01.mp3 - Bo", "", "Bo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    MediaName name;
    ASSERT_TRUE(parseMedia(c.description, &name));
    EXPECT_EQ(name.sender, c.sender);
    const QString path = receivedPath(folder, name);
    EXPECT_EQ(path, *c.file ? folder + "/" + c.file : QString());
  }
  MediaName none;
  EXPECT_FALSE(parseMedia("Medianodash", &none));
  EXPECT_EQ(receivedPath("", MediaName{"a", "b", "a"}), QString());
}

TEST(TetheringRules, AReceivedFileReplacesTheOldOneOnlyWhenComplete) {
  QTemporaryDir dir;
  const QString path = dir.filePath("song.mp3");
  writeFile(path, "old");
  QByteArray big(3 * 1024 * 1024 + 5, 'z');
  QBuffer stream(&big);
  stream.open(QIODevice::ReadOnly);
  QString error;
  ASSERT_TRUE(writeReceived(&stream, path, &error)) << error.toStdString();
  EXPECT_EQ(readFile(path), big);

  // A failed write (no such folder) leaves nothing behind and says why.
  QBuffer again(&big);
  again.open(QIODevice::ReadOnly);
  EXPECT_FALSE(writeReceived(&again, dir.filePath("missing/song.mp3"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.mp3"});
}

TEST(TetheringRules, ThumbNames) {
  EXPECT_EQ(makeThumbName("LAN3/14/2026 10:05:07 PM"), "LAN3142026100507PM.jpg");
  EXPECT_EQ(uniqueName("LAN1.jpg", {}), "LAN1.jpg");
  EXPECT_EQ(uniqueName("LAN1.jpg", {"LAN1.jpg"}), "LAN1-2.jpg");
  EXPECT_EQ(uniqueName("LAN1.jpg", {"LAN1.jpg", "LAN1-2.jpg"}), "LAN1-3.jpg");
}

}  // namespace
