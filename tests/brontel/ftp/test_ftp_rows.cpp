// The FTP window's logic without the window: listing lines to tree nodes, the server list
// file, and where a download of a listed name may land.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "brontel/share/ftp/FtpRows.h"

namespace {

using brontel::FtpRow;

// One listing line with the node expected from it. A tag of 1 is a folder and 0 a file; the icon
// is -1 for README, which has no extension.
struct RowCase {
  const char* line;
  const char* name;
  int tag;
  int icon;
};

TEST(FtpRows, ListingLinesBecomeNodes) {
  brontel::FileTypeTables t;
  brontel::InitFileTypeTables(t, "/data/Bmps/", ".ico");
  const RowCase cases[] = {
      {"-rw-r--r--   1 user     group        1024 Dec 01 09:05 photo.JPG", "photo.JPG", 0, 2},
      {"drwxr-xr-x   2 user     group        4096 Jan 02  2024 Holidays", "Holidays", 1, 0},
      // the listing says folder or file, whatever the extension
      {"drwxr-xr-x   2 user     group        4096 Jan 02  2024 photos.old", "photos.old", 1, 0},
      {"-rw-r--r--   1 user     group          10 Dec 20 10:00 README", "README", 0, -1},
      // the whole parsed name, not its last word
      {"-rw-r--r--   1 user     group           5 Mar  3 07:30 my file.txt", "my file.txt", 0, 3},
      {"lrwxrwxrwx   1 user     group           1 Mar  3 07:30 a -> b", "a", 1, 0},
      {"total 8", "8", 1, 0},
      {"12-24-25  03:15PM                 7 page.htm", "page.htm", 0, 4},
      {"-rw-r--r--   1 user     group           5 Mar  3 07:30 report.pdf", "report.pdf", 0, 4},
      {"-rw-r--r--   1 user     group           5 Mar  3 07:30 song.mp3", "song.mp3", 0, 6},
      {"-rw-r--r--   1 user     group           5 Mar  3 07:30 shop.mdb", "shop.mdb", 0, 5},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.line);
    const QString line = QString::fromUtf8(c.line);
    const FtpRow row = brontel::ftpRowFor(t, ftp::parseLine(line));
    EXPECT_EQ(row.name, QString::fromUtf8(c.name));
    EXPECT_EQ(row.tag, c.tag);
    EXPECT_EQ(row.icon, c.icon);
    EXPECT_EQ(row.shown, row.name);
    // Both columns are fixed slices of the raw line, not parsed fields. left() and mid() accept
    // shorter lines: the 7 characters of "total 8" come back whole as permissions, and modified is
    // empty.
    EXPECT_EQ(row.permissions, line.left(40));
    EXPECT_EQ(row.modified, line.mid(39, 20));
  }
  const FtpRow longLine = brontel::ftpRowFor(
      t, ftp::parseLine("-rw-r--r--   1 user     group        1024 Dec 01 09:05 photo.jpg"));
  // The slices overlap by one character: index 39 is the 2 of 1024, so permissions ends with 102
  // and modified starts with 24.
  EXPECT_EQ(longLine.permissions, "-rw-r--r--   1 user     group        102");
  EXPECT_EQ(longLine.modified, "24 Dec 01 09:05 phot");
}

TEST(FtpRows, ControlCharactersShowAsEscapesAndTheNameStaysWhole) {
  brontel::FileTypeTables t;
  brontel::InitFileTypeTables(t, "/data/Bmps/", ".ico");
  const FtpRow row = brontel::ftpRowFor(
      t, ftp::parseLine("-rw-r--r--   1 user     group          20 Jan 01  2024 two\nlines\t.txt"));
  EXPECT_EQ(row.name, "two\nlines\t.txt");
  EXPECT_EQ(row.shown, "two\\nlines\\t.txt");
  EXPECT_EQ(row.tag, 0);
  EXPECT_EQ(row.icon, 3);
  // The slice for modified covers indexes 39 to 58, and in this line index 58 is the line break
  // after "two", so the break has to be dealt with here as well as in the shown name.
  EXPECT_FALSE(row.modified.contains('\n'));
}

TEST(FtpRows, HostsFileIsCrLfUtf8AndEmptyListGivesEmptyFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("IPAddresses.Ini");
  QStringList hosts;
  EXPECT_TRUE(brontel::LoadFtpHosts(path, &hosts));  // missing: empty list
  EXPECT_TRUE(hosts.isEmpty());

  // Spellings that differ only in case stay separate entries, and é is stored as the two bytes C3
  // A9. The last entry gets a CR LF too.
  ASSERT_TRUE(brontel::SaveFtpHosts(path, {"127.0.0.1", "LOCALHOST", "localhost", "sérveur"}));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "127.0.0.1\r\nLOCALHOST\r\nlocalhost\r\ns\xC3\xA9rveur\r\n");
  f.close();
  ASSERT_TRUE(brontel::LoadFtpHosts(path, &hosts));
  EXPECT_EQ(hosts, QStringList({"127.0.0.1", "LOCALHOST", "localhost", "sérveur"}));

  // Bare LF endings load as well, and the final line end adds no empty third entry.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write("one\ntwo\n");
  f.close();
  ASSERT_TRUE(brontel::LoadFtpHosts(path, &hosts));
  EXPECT_EQ(hosts, QStringList({"one", "two"}));

  ASSERT_TRUE(brontel::SaveFtpHosts(path, {}));
  EXPECT_EQ(QFileInfo(path).size(), 0);
  // Saving does not create missing folders; the failure comes back as false.
  EXPECT_FALSE(brontel::SaveFtpHosts(dir.filePath("no/such/folder/IPAddresses.Ini"), {"x"}));
}

TEST(FtpRows, DownloadNamesCannotLeaveTheFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Downloads");
  QDir().mkpath(folder);
  QString why;
  EXPECT_EQ(brontel::ftpDownloadTarget(folder, "my file.txt", &why), folder + "/my file.txt");
  // Each name is refused, not repaired: the path comes back empty and the reason is in why. Even
  // a/b is refused, though it stays below the folder. The hex escape in the sixth name ends at n
  // because that is no hex digit; a letter from a to f there would join the escape.
  for (const char* name : {"../evil.desktop", "/etc/abs", "..", ".", "a/b", "bad\x01name", ""}) {
    SCOPED_TRACE(name);
    why.clear();
    EXPECT_TRUE(brontel::ftpDownloadTarget(folder, QString::fromUtf8(name), &why).isEmpty());
    EXPECT_FALSE(why.isEmpty());
  }
}

}  // namespace
