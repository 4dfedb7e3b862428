/*
 * Pins down the strings and file names that tethering relies on: a received description decides
 * what an item is, who sent it and where it may be written. The first tests feed plain strings to
 * the rule functions; later ones go on to real files in temporary folders, through writeReceived
 * and through ReceivedPictures, which holds pictures under unique names until saveAll writes them
 * out. The one piece of state shared between tests is Qt's default locale, which the date test
 * changes and puts back.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>

#include "brontel/share/ReceivedPictures.h"
#include "brontel/share/TetheringRules.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace brontel::tethering_rules;
using testing_support::readFile;
using testing_support::writeFile;

TEST(TetheringRules, PeersAndPairing) {
  // The result holds positions in the list, not the texts themselves. The bare "LumadexiaApp1"
  // counts as a peer, while another app number or a shorter name does not.
  const QStringList texts{"LumadexiaApp1:Anna 37", "LumadexiaApp1", "LumadexiaApp2:x", "Lumadex"};
  EXPECT_EQ(peerIndexes(texts), (QList<int>{0, 1}));
  EXPECT_TRUE(shouldPair("Lumadexia"));
  EXPECT_FALSE(shouldPair("Lumadexia2"));
  EXPECT_FALSE(shouldPair("lumadexia"));
}

TEST(TetheringRules, Descriptions) {
  EXPECT_EQ(mediaDescription("/m/song.mp3", senderName("Anna", "LumadexiaApp1:Anna 37")),
            "Mediasong.mp3 - Anna");
  // A blank own name falls back to what follows the colon in the profile text, so
  // "LumadexiaApp1:5" gives the sender "5".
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
  // A hyphen without spaces stays in the name, because the sender is split off at " - ". Folder
  // parts with either slash are dropped, so "../../evil" becomes "evil"; what is left as "..",
  // empty or with a control character gets no path.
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
    // Parsing succeeds for the unusable names too; it is receivedPath that refuses them, by
    // returning an empty string.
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
  // The first buffer has been read to its end, so the failing write gets a fresh one over the same
  // bytes.
  again.open(QIODevice::ReadOnly);
  EXPECT_FALSE(writeReceived(&again, dir.filePath("missing/song.mp3"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"song.mp3"});
}

TEST(TetheringRules, ThumbNames) {
  EXPECT_EQ(makeThumbName("LAN3/14/2026 10:05:07 PM"), "LAN3142026100507PM.jpg");
  // U+202F is the narrow no-break space that some locale data puts before AM or PM; it has to go
  // just like an ordinary space.
  EXPECT_EQ(makeThumbName(QString("LAN3/14/26 10:05:07") + QChar(0x202f) + "PM"),
            "LAN31426100507PM.jpg");
  EXPECT_EQ(uniqueName("LAN1.jpg", {}), "LAN1.jpg");
  // Numbering starts at 2, goes before the extension and moves on while the candidate is taken.
  EXPECT_EQ(uniqueName("LAN1.jpg", {"LAN1.jpg"}), "LAN1-2.jpg");
  EXPECT_EQ(uniqueName("LAN1.jpg", {"LAN1.jpg", "LAN1-2.jpg"}), "LAN1-3.jpg");
}

TEST(ReceivedPictures, NamesCarryTheDateAndTimeWithoutSeparators) {
  // A default-built QLocale copies the current default. The checks below are EXPECTs, which don't
  // leave the test on failure, so the restoring line at the end is reached.
  const QLocale before;
  const QDateTime when(QDate(2026, 3, 14), QTime(22, 5, 7));
  for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates),
                           QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
    QLocale::setDefault(l);
    const QString name = brontel::ReceivedPictures::thumbName("LAN", when);
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(name.startsWith("LAN"));
    EXPECT_TRUE(name.endsWith(".jpg"));
    EXPECT_TRUE(name.contains("14"));
    EXPECT_TRUE(name.contains("0507"));  // minutes and seconds of the long time
    for (QChar c : name) EXPECT_FALSE(c == u'/' || c == u':' || c.isSpace());
  }
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_TRUE(brontel::ReceivedPictures::thumbName("LAN", when).endsWith("100507PM.jpg"));
  QLocale::setDefault(before);
}

TEST(ReceivedPictures, RepeatedNamesAndSaveAllLeavesExistingFilesAlone) {
  QTemporaryDir dir;
  QImage red(4, 3, QImage::Format_RGB32), blue(4, 3, QImage::Format_RGB32);
  red.fill(Qt::red);
  blue.fill(Qt::blue);
  brontel::ReceivedPictures pictures;
  EXPECT_EQ(pictures.add(red, "LAN1.jpg"), "LAN1.jpg");
  EXPECT_EQ(pictures.add(blue, "LAN1.jpg"), "LAN1-2.jpg");
  EXPECT_EQ(pictures.add(red, "LAN2.png"), "LAN2.png");
  // This takes the name of the second picture, so saveAll must count that one as skipped, neither
  // saved nor failed.
  writeFile(dir.filePath("LAN1-2.jpg"), "mine");
  const auto result = pictures.saveAll(dir.path());
  EXPECT_EQ(result.saved, 2);
  EXPECT_EQ(result.skipped, 1);
  EXPECT_TRUE(result.failures.isEmpty());
  EXPECT_EQ(readFile(dir.filePath("LAN1-2.jpg")), "mine");
  // PNG keeps the exact colour, so the pixel can be compared; for the JPEG it is enough that it
  // loads.
  EXPECT_EQ(QImage(dir.filePath("LAN2.png")).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_FALSE(QImage(dir.filePath("LAN1.jpg")).isNull());
  EXPECT_TRUE(brontel::saveAllText(result).contains("1 left alone"));

  // A folder that cannot take the files reports each one and writes nothing.
  const auto failed = pictures.saveAll(dir.filePath("missing"));
  EXPECT_EQ(failed.saved, 0);
  EXPECT_EQ(failed.failures.size(), 3);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

}  // namespace
