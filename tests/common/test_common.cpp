#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/dates.h"
#include "common/paths.h"
#include "common/strings.h"
#include "common/textfile.h"
#include "tests/support/TestFiles.h"

using namespace common;

TEST(InStrRev, LastOccurrenceOneBasedOrMinusOne) {
  struct Case { const char* text; char ch; int expected; };
  const Case cases[] = {{"a/b/c", '/', 4}, {"abc", '/', -1}, {"", '/', -1}, {"/", '/', 1},
                        {"x.tar.gz", '.', 6}};
  for (const Case& c : cases)
    EXPECT_EQ(InStrRev(QString::fromUtf8(c.text), QChar::fromLatin1(c.ch)), c.expected) << c.text;
}

TEST(Dates, FlopDateAndSetupDate) {
  const QDateTime when(QDate(2021, 3, 5), QTime(9, 7, 3, 999));
  EXPECT_EQ(FlopDate(when), "20210305090703");
  EXPECT_EQ(SetupDate("20210305090703"), "03/05/2021  09:07:03");
  EXPECT_EQ(FlopDate(QDateTime(QDate(987, 12, 31), QTime(23, 59, 59))), "9871231235959");
  // Short texts: missing characters are empty.
  EXPECT_EQ(SetupDate(""), "//  ::");
  EXPECT_EQ(SetupDate("202103050907"), "03/05/2021  09:07:");
}

TEST(Paths, JoinAndSplit) {
  EXPECT_EQ(joinPath("/", "a"), "/a");
  EXPECT_EQ(joinPath("/x/", "/a"), "/x/a");
  EXPECT_EQ(joinPath("/x", "a"), "/x/a");
  EXPECT_EQ(folderOf("/b"), "/");
  EXPECT_EQ(folderOf("/a/b.txt"), "/a");
  EXPECT_EQ(fileNameOf("/a/b.txt"), "b.txt");
  EXPECT_EQ(upperExtension("/a.b/c.jpg"), ".JPG");
  EXPECT_EQ(upperExtension("/a.b/c"), "");
}

TEST(TextFile, ReadsMixedEncodingsAndLineEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.ini");
  // BOM, a UTF-8 line, a Windows-1252 line ("café" with 0xE9 and a euro sign 0x80), LF only.
  testing_support::writeFile(path, QByteArray("\xEF\xBB\xBFna\xC3\xAFve\r\ncaf\xE9 \x80\nlast"));
  QStringList lines;
  ASSERT_TRUE(readTextLines(path, &lines));
  EXPECT_EQ(lines, (QStringList{QString::fromUtf8("naïve"), QString::fromUtf8("café €"), "last"}));
}

TEST(TextFile, WritesUtf8WithCrLfAtomically) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.ini");
  ASSERT_TRUE(writeTextLines(path, {QString::fromUtf8("é"), ""}));
  EXPECT_EQ(testing_support::readFile(path), QByteArray("\xC3\xA9\r\n\r\n"));
  QString error;
  EXPECT_FALSE(writeTextLines(dir.filePath("missing/out.ini"), {"x"}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.ini"});
}
