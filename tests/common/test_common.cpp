#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/dates.h"
#include "common/displayname.h"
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

TEST(TextFile, ListsPastTheBoundAreRefusedWithoutBeingHeld) {
  constexpr qint64 kMaxTextFileBytes = qint64(64) << 20;
  QTemporaryDir dir;
  // A sparse file one byte past the bound, and a device that never ends.
  const QString big = dir.filePath("big.lst");
  QFile file(big);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(kMaxTextFileBytes + 1));
  file.close();
  for (const QString& path : {big, QStringLiteral("/dev/zero")}) {
    QStringList lines{"old"};
    QString error;
    EXPECT_FALSE(readTextLines(path, &lines, &error)) << path.toStdString();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(error.contains(path) && error.contains("larger than 64 MB")) << error.toStdString();
  }
  // Exactly the bound still reads.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.resize(kMaxTextFileBytes));
  file.close();
  QStringList lines;
  EXPECT_TRUE(readTextLines(big, &lines));
  EXPECT_EQ(lines.size(), 1);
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

namespace {

TEST(DisplayName, EscapesWhatOneLineCannotShow) {
  struct Case {
    QByteArray raw;
    QString text;
    bool exact;
    bool escaped;
  } cases[] = {
      {"plain.txt", "plain.txt", true, false},
      {"Z\xC3\xBCrich.jpg", QString::fromUtf8("Zürich.jpg"), true, false},
      {"caf\xE9.txt", "caf\\xE9.txt", false, true},          // Windows-1252, not UTF-8
      {"new\nline.txt", "new\\nline.txt", true, true},
      {"a\rb\tc", "a\\rb\\tc", true, true},
      {"bell\x07", "bell\\x07", true, true},
      {"\xC0\xAF", "\\xC0\\xAF", false, true},                // overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", false, true},       // a surrogate
      {"cut\xE2\x82", "cut\\xE2\\x82", false, true},          // sequence cut short
      {"back\\slash", "back\\slash", true, false},
  };
  for (const Case& c : cases) {
    const common::DisplayName name = common::displayName(c.raw);
    EXPECT_EQ(name.text, c.text) << c.raw.toStdString();
    EXPECT_EQ(name.exact, c.exact) << c.raw.toStdString();
    EXPECT_EQ(name.escaped, c.escaped) << c.raw.toStdString();
    EXPECT_EQ(common::isValidUtf8(c.raw), c.exact) << c.raw.toStdString();
  }
  EXPECT_EQ(common::oneLine(QStringLiteral("a\nb")), QStringLiteral("a\\nb"));
  EXPECT_EQ(common::oneLine(QStringLiteral("Genève")), QStringLiteral("Genève"));
  EXPECT_TRUE(common::hasLineBreak(QStringLiteral("x\r")));
  EXPECT_FALSE(common::hasLineBreak(QStringLiteral("x y")));
}

}  // namespace
