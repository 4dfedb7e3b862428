#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "brontel/share/cloud/CloudRules.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace brontel::cloud;

TEST(CloudRules, DownloadNamesAndTheNextFolder) {
  struct Case {
    const char* chosen;
    const char* saved;
  };
  for (const Case& c : {Case{"/p/beach", "/p/beach.jpg"}, Case{"/p/beach.png", "/p/beach.png"},
                        Case{"/my.pics/beach", "/my.pics/beach"}, Case{"  /p/b  ", "/p/b.jpg"},
                        Case{"", ""}})
    EXPECT_EQ(downloadName(c.chosen), c.saved) << c.chosen;
  EXPECT_EQ(downloadFolder("/Pics/beach.jpg"), "/Pics/");
  EXPECT_EQ(downloadFolder("beach.jpg"), "");
}

TEST(CloudRules, AddKeepsThePictureInsideTheReceivedFolder) {
  QTemporaryDir dir;
  const QString folder = dir.path();  // without a trailing separator
  struct Case {
    const char* name;
    const char* file;  // "" when refused
  };
  for (const Case& c : {Case{"beach", "beach.jpg"}, Case{"beach.png", "beach.png"},
                        Case{" sea.jpg ", "sea.jpg"}, Case{"", ""}, Case{"   ", ""},
                        Case{"../x", ""}, Case{"a/b.jpg", ""}, Case{"..", ""},
                        Case{"bad\nname", ""}}) {
    QString error;
    const QString path = addTargetPath(folder, c.name, &error);
    if (QString(c.file).isEmpty()) {
      EXPECT_TRUE(path.isEmpty()) << c.name;
      EXPECT_FALSE(error.isEmpty()) << c.name;
    } else {
      EXPECT_EQ(path, QDir(folder).filePath(c.file)) << c.name;
    }
  }
  QString error;
  EXPECT_TRUE(addTargetPath("", "beach", &error).isEmpty());
}

TEST(CloudRules, TokenFilesAreOwnerOnlyAndClearedInPlace) {
  QTemporaryDir dir;
  const TokenFile file(dir.filePath("picasa.ini"));
  EXPECT_TRUE(file.load().isEmpty());
  QString error;
  const QMap<QString, QString> tokens{{"ACCESS_TOKEN", "ya29.a;b=c\"d"}, {"REFRESH_TOKEN", "1//r"},
                                      {"EXPIRES", "2026-12-16T16:00:00Z"}};
  ASSERT_TRUE(file.save(tokens, &error)) << error.toStdString();
  EXPECT_EQ(file.load(), tokens);
  EXPECT_EQ(QFile::permissions(file.path()) & (QFile::ReadGroup | QFile::ReadOther |
                                               QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
  EXPECT_TRUE(testing_support::readFile(file.path()).startsWith("[tokens]"));
  // Disconnect empties the section; the file stays, and nothing is left beside it.
  ASSERT_TRUE(file.clear(&error));
  EXPECT_TRUE(QFile::exists(file.path()));
  EXPECT_TRUE(file.load().isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"picasa.ini"});
  // A folder that is not there: an error, no file.
  EXPECT_FALSE(TokenFile(dir.filePath("missing/flickr.ini")).save(tokens, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
