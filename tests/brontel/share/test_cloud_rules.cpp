/*
 * Checks the naming, filter and time-text rules for cloud pictures, then the two layers that keep
 * tokens. The rule functions take plain strings and are compared with expected ones, so those
 * tests need no account or network. The file layer is saved, read and cleared in a temporary
 * folder. The store layer is checked both through its own load and by opening its file directly,
 * which shows where each token ended up.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QLocale>

#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/cloud/TokenStore.h"
#include "tests/support/TestFiles.h"

namespace {

using namespace brontel::cloud;

TEST(CloudRules, DownloadNamesAndTheNextFolder) {
  struct Case {
    const char* chosen;
    const char* saved;
  };
  // Outer spaces are trimmed, then .jpg is added to a name without a dot: "  /p/b  " becomes
  // /p/b.jpg. A dot in a folder counts as well, so /my.pics/beach stays as typed, and an empty
  // choice stays empty.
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
  // Trimming comes before judging, so three spaces are refused like an empty name. A separator, a
  // bare .. or a line break gets the name refused, not repaired.
  for (const Case& c : {Case{"beach", "beach.jpg"}, Case{"beach.png", "beach.png"},
                        Case{" sea.jpg ", "sea.jpg"}, Case{"", ""}, Case{"   ", ""},
                        Case{"../x", ""}, Case{"a/b.jpg", ""}, Case{"..", ""},
                        Case{"bad\nname", ""}}) {
    // Declared per case so it starts empty; a message left by an earlier refusal would otherwise
    // satisfy the check below.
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
  // The first value holds ; = and a quote, which have a meaning in ini syntax, so equality after
  // loading shows they survive the round trip.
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

namespace {

TEST(CloudRules, FiltersInQtFormWithBothLetterCases) {
  // Each label and pattern pair becomes one entry, with every pattern repeated in upper case. The
  // empty piece after a trailing semicolon is dropped, and *.* becomes a single *, which also
  // matches names without a dot.
  EXPECT_EQ(qtFilter("Jpg | *.jpg;|Htm | *.htm;*html;|All Files | *.*"),
            "Jpg (*.jpg *.JPG);;Htm (*.htm *.HTM *html *HTML);;All Files (*)");
  const QString pictures = qtFilter(kDropboxPictureFilter);
  EXPECT_EQ(filterAt(pictures, 2), "Icon (*.ico *.ICO)");
  EXPECT_TRUE(pictures.endsWith("All Files (*.bmp *.BMP *.ico *.ICO *.jpg *.JPG *.jpeg *.JPEG *.png "
                                "*.PNG *.gif *.GIF *.tif *.TIF *.wmf *.WMF)"));
  EXPECT_TRUE(qtFilter(kDropboxFileFilter).endsWith(";;Txt (*.txt *.TXT);;Htm (*.htm *.HTM *html *HTML);;All Files (*)"));
  EXPECT_EQ(filterAt(pictures, 99), "");
}

TEST(CloudRules, DropboxItemsNamesAndTimes) {
  for (const char* name : {"photo.JpEg", "a.PNG", "b.jpg"}) EXPECT_TRUE(isPreviewable(name)) << name;
  // The last extension decides, so a.jpg.txt is no picture, and a bare jpg has no extension at
  // all.
  for (const char* name : {"photo.gif", "jpg", "a.jpg.txt", "folder"}) EXPECT_FALSE(isPreviewable(name)) << name;

  const QDateTime created = QDateTime::fromString("2026-01-02T03:04:00Z", Qt::ISODate);
  const QDateTime modified = QDateTime::fromString("2026-05-06T07:08:00Z", Qt::ISODate);
  const QLocale l;
  // Builds the expected text with the default locale and local time zone, so the comparison does
  // not depend on the machine's settings.
  const auto text = [&](const QDateTime& t) {
    return l.toString(t.toLocalTime().date(), QLocale::ShortFormat) + ' ' +
           l.toString(t.toLocalTime().time(), QLocale::ShortFormat);
  };
  EXPECT_EQ(createdText(created, modified), text(created));
  EXPECT_EQ(createdText({}, modified), text(modified));
  EXPECT_EQ(createdText({}, {}), "");

  struct Case {
    const char* local;
    const char* shown;
  };
  for (const Case& c : {Case{"/home/u/beach.png", "beach.png"}, Case{"/home/u/beach", "beach.jpg"},
                        Case{"/home/u.v/beach", "beach"}, Case{"/p/ sea.png ", "sea.png"}})
    EXPECT_EQ(uploadDisplayName(c.local), c.shown) << c.local;
  EXPECT_EQ(remoteChild("/", "a.png"), "/a.png");
  EXPECT_EQ(remoteChild("/Pics", "a.png"), "/Pics/a.png");
  EXPECT_EQ(remoteParent("/Pics/a.png"), "/Pics");
  EXPECT_EQ(remoteParent("/a.png"), "/");
}

// The keyring half runs under a Secret Service of its own (see CMakeLists.txt).
TEST(TokenStore, KeyringKeepsTheTokensAndTheFileOnlyTheExpiry) {
  const bool keyring = qEnvironmentVariableIsSet("CLOUD_TEST_KEYRING");
  QTemporaryDir dir;
  const QString path = dir.filePath("flickr.ini");
  const TokenStore store(path, "flickr-test");
  Tokens t;
  t.access = "access;=\"x";
  t.secret = "secret";
  t.refresh = "refresh";
  t.expires = QDateTime::fromString("2026-12-16T16:00:00Z", Qt::ISODate);
  QString error;
  ASSERT_TRUE(store.save(t, &error)) << error.toStdString();
  // Reads the file beneath the store to see what reached the disk: the two tokens checked are
  // absent with a keyring and present without one, while the expiry is there either way.
  const QMap<QString, QString> inFile = TokenFile(path).load();
  EXPECT_EQ(inFile.contains("access_token"), !keyring);
  EXPECT_EQ(inFile.contains("token_secret"), !keyring);
  EXPECT_EQ(inFile.value("expires"), "2026-12-16T16:00:00Z");
  const Tokens back = store.load();
  EXPECT_EQ(back.access, t.access);
  EXPECT_EQ(back.secret, t.secret);
  EXPECT_EQ(back.refresh, t.refresh);
  EXPECT_EQ(back.expires, t.expires);
  ASSERT_TRUE(store.clear(&error));
  // Clearing has to empty both places: the store's load would still show tokens left in the
  // keyring, the direct read those left in the file.
  EXPECT_TRUE(store.load().empty());
  EXPECT_TRUE(TokenFile(path).load().isEmpty());
}

}  // namespace
