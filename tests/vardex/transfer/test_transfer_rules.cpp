// The web download and FTP windows' plain rules: tree nodes from listing lines, the kept lists
// of addresses and the remote folder name.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/ftp/Listing.h"
#include "tests/support/TestFiles.h"
#include "vardex/browse/KindImages.h"
#include "common/displayname.h"
#include "vardex/transfer/ftp/FtpNodes.h"
#include "vardex/transfer/web/UrlList.h"

using namespace vardex;
using testing_support::readFile;
using testing_support::writeFile;

// Each row goes through ftp::parseLine and then nodeFor, so a wrong result can come from the
// parser or from the node rule.
TEST(FtpNodes, ListingLinesGiveNameAndImage) {
  namespace k = kindimages;
  struct Case {
    QString line;
    QString name;
    int image;
  };
  const QList<Case> cases = {
      {"-rw-r--r--   1 owner group     1024 Jan 02  2023 photo.jpg", "photo.jpg", k::kPicture},
      {"drwxr-xr-x   2 owner group     4096 Jan 02  2023 pictures", "pictures", k::kFolder},
      // A folder is a folder whatever its extension; a file without one is a file.
      {"drwxr-xr-x   2 owner group     4096 Jan 02  2023 photos.old", "photos.old", k::kFolder},
      {"drwxr-xr-x   2 owner group     4096 Jan 02  2023 pics.jpg", "pics.jpg", k::kFolder},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 README", "README", k::kUnknown},
      // Control characters stay in the name and show as escapes.
      {"-rw-r--r--   1 owner group       20 Jan 01  2024 two\nlines.txt", "two\nlines.txt", k::kText},
      {"-rw-r--r--   1 owner group       20 Jan 01  2024 bell\x07.jpg", "bell\x07.jpg", k::kPicture},
      // The parser's name, blanks and all: not the line's last word.
      {"-rw-r--r--   1 owner group       10 Jan 02 10:30 my file.txt", "my file.txt", k::kText},
      {"lrwxrwxrwx   1 owner group        1 Jan 02  2023 a -> b", "a", k::kFolder},
      // A line the parser does not read: its last word.
      {"total 8", "8", k::kFolder},
      {"nonsense", "nonsense", k::kFolder},
      {"01-02-23  10:30AM       <DIR>          Old Pictures", "Old Pictures", k::kFolder},
      {"01-02-23  10:30AM                 2048 Song.MP3", "Song.MP3", k::kMusic},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 ding.wav", "ding.wav", k::kSound},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 clip.mp4", "clip.mp4", k::kVideo},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 pack.zip", "pack.zip", k::kArchive},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 page.htm", "page.htm", k::kDocument},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 table.dbf", "table.dbf", k::kDatabase},
      {"-rw-r--r--   1 owner group       10 Jan 02  2023 data.xyz", "data.xyz", k::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    const ftpwindow::FtpNode node = ftpwindow::nodeFor(ftp::parseLine(c.line));
    EXPECT_EQ(node.name, c.name);
    // The name keeps the raw characters of the listing, while the text goes through
    // common::oneLine. For "two\nlines.txt" the two therefore differ.
    EXPECT_EQ(node.text, common::oneLine(c.name));
    // The check above compares with oneLine's own result, so it would also pass if oneLine let a
    // line break through. This one would not.
    EXPECT_FALSE(node.text.contains(QChar('\n')));
    EXPECT_EQ(node.image, c.image);
  }
}

TEST(FtpNodes, NewFolderTakesOneNameAfterTheDialogsSlash) {
  struct Case {
    QString typed;
    QString name;  // "" refused
  };
  // Blanks at both ends go first, then one leading slash: " /my dir " gives "my dir", and the
  // blank inside stays. What is left must be a single plain name, so a second slash, "." or ".."
  // and a line break are refused.
  const QList<Case> cases = {
      {"/newdir", "newdir"}, {"newdir", "newdir"}, {" /my dir ", "my dir"},
      {"/", ""},             {"", ""},             {"/a/b", ""},
      {"/..", ""},           {"/.", ""},           {QStringLiteral("/a\nb"), ""},
  };
  for (const Case& c : cases) {
    // A new string for each row, so that a reason left by a refused row cannot count for the next
    // one.
    QString why;
    EXPECT_EQ(ftpwindow::newFolderName(c.typed, &why), c.name) << c.typed.toStdString();
    // A reason is given exactly when the name comes back empty.
    EXPECT_EQ(why.isEmpty(), !c.name.isEmpty()) << c.typed.toStdString();
  }
}

TEST(FtpNodes, AddressesCarryingASignOnAreRecognised) {
  // No scheme is needed for a sign-on to be seen, and the next row shows that a user name without
  // a password counts too.
  EXPECT_TRUE(ftpwindow::carriesCredentials("user:secret@127.0.0.1"));
  EXPECT_TRUE(ftpwindow::carriesCredentials("ftps://u@host"));
  EXPECT_FALSE(ftpwindow::carriesCredentials("ftps://127.0.0.1"));
  EXPECT_FALSE(ftpwindow::carriesCredentials("ftp.example.org"));
}

TEST(KeptAddresses, FilesRoundTripWithCrLfAndReadOldSpellings) {
  QTemporaryDir dir;
  const QString ips = dir.filePath("IPAddresses.Ini");
  // Starts filled, so the missing file must empty the list as well as return false.
  QStringList read{"stale"};
  EXPECT_FALSE(ftpwindow::loadAddresses(ips, &read));  // missing
  EXPECT_TRUE(read.isEmpty());
  // The two spellings of localhost are both written: saving does not merge entries that differ in
  // letter case.
  ASSERT_TRUE(ftpwindow::saveAddresses(ips, {"LOCALHOST", "localhost", "ftps://127.0.0.1"}));
  EXPECT_EQ(readFile(ips), "LOCALHOST\r\nlocalhost\r\nftps://127.0.0.1\r\n");
  // The literal is split after \xe9 because the c that follows is a hex digit and would be read as
  // part of the escape.
  writeFile(ips, "one\n\nsp\xe9" "cial\r\n");  // LF, a blank line, Windows-1252
  ASSERT_TRUE(ftpwindow::loadAddresses(ips, &read));
  // Byte E9 comes back as é, and the blank line gives no entry.
  EXPECT_EQ(read, QStringList({"one", QString::fromUtf8("sp\u00e9cial")}));

  const QString pict = dir.filePath("PictList.Ini");
  EXPECT_TRUE(urllist::load(pict).isEmpty());
  QString error;
  ASSERT_TRUE(urllist::save(pict, {}, &error));
  // An empty list still writes a file, of no bytes at all, without a lone line end.
  EXPECT_EQ(QFileInfo(pict).size(), 0);
  ASSERT_TRUE(urllist::save(pict, {"http://a/x.png", "http://b/y.jpg"}, &error));
  EXPECT_EQ(readFile(pict), "http://a/x.png\r\nhttp://b/y.jpg\r\n");
  EXPECT_EQ(urllist::load(pict), QStringList({"http://a/x.png", "http://b/y.jpg"}));
}

TEST(KeptAddresses, AWebAddressIsListedWhateverItsLetterCase) {
  const QStringList list = {"http://Host/Pic.PNG", "https://b/c.jpg"};
  EXPECT_TRUE(urllist::isListed(list, "HTTP://HOST/PIC.PNG"));
  EXPECT_TRUE(urllist::isListed(list, "http://host/pic.png"));
  // The whole address must match: one more character at the end makes it another address.
  EXPECT_FALSE(urllist::isListed(list, "http://host/pic.png2"));
  EXPECT_FALSE(urllist::isListed({}, "http://host/pic.png"));
}
