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

// A whole text decoded and encoded again gives back its very bytes, whatever it holds; what it
// is read as decides only what the user sees and how typed characters are written.
TEST(TextFile, DecodingKeepsEveryByteForTheWayBack) {
  const struct {
    const char* name;
    QByteArray bytes;
    TextEncoding encoding;
    const char* shown;  // UTF-8 of the decoded text, stand-ins left out
  } cases[] = {
      {"utf-8", "na\xC3\xAFve\r\ncaf\xC3\xA9\n", TextEncoding::Utf8, "naïve\r\ncafé\n"},
      {"mark", "\xEF\xBB\xBFx\xC2\xA0y", TextEncoding::Utf8, "x\u00A0y"},
      // One stray byte on a line of UTF-8: the line's own "é" stays "é".
      {"stray byte", "caf\xC3\xA9 \xE9t\xC3\xA9\nsecond \xC3\xA9", TextEncoding::Utf8, "café té\nsecond é"},
      {"windows-1252", "caf\xE9\xA0x\x80\r\nna\xEFve\n", TextEncoding::Windows1252, "café\u00A0x€\r\nnaïve\n"},
      // The bytes the code page leaves unassigned, and a UTF-8 sequence cut at the end.
      {"lines of both", "caf\xE9\r\nok \xC3\xA9", TextEncoding::Utf8, "café\r\nok é"},
      {"unassigned", "a\x81\x8D\xE9", TextEncoding::Windows1252, "aé"},
      {"cut", "\xC3\xA9\xC3\xA9\xE2\x82", TextEncoding::Utf8, "éé"},
      {"overlong and surrogate", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC0\xAF\xED\xA0\x80",
       TextEncoding::Utf8, "éééééé"},
      {"astral", "\xF0\x9F\x98\x80\xF0\x90\x82\x80\xFF", TextEncoding::Utf8, "😀𐂀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DecodedText decoded = decodeKeeping(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    QString visible;
    for (qsizetype i = 0; i < decoded.text.size(); ++i) {
      const bool lowHalf = i > 0 && decoded.text[i - 1].isHighSurrogate();
      if (lowHalf || keptByte(decoded.text[i]) < 0) visible += decoded.text[i];
    }
    EXPECT_EQ(visible, QString::fromUtf8(c.shown));
    EXPECT_EQ(decodeText(c.bytes), decoded.text);
    // Each line in the encoding it was read in.
    QByteArray back, piece;
    qsizetype at = 0;
    for (const auto& [start, length] : decoded.windows1252Lines) {
      ASSERT_TRUE(encodeKeeping(QStringView(decoded.text).sliced(at, start - at), decoded.encoding, &piece));
      back += piece;
      ASSERT_TRUE(encodeKeeping(QStringView(decoded.text).sliced(start, length), TextEncoding::Windows1252, &piece));
      back += piece;
      at = start + length;
    }
    ASSERT_TRUE(encodeKeeping(QStringView(decoded.text).sliced(at), decoded.encoding, &piece));
    back += piece;
    EXPECT_EQ((decoded.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + back, c.bytes);
  }
  // A file of both keeps which lines are not UTF-8.
  const DecodedText both = decodeKeeping("ok\n\xC3\xA9\ncaf\xE9\r\nend");
  EXPECT_EQ(both.windows1252Lines, (QList<std::pair<qsizetype, qsizetype>>{{5, 6}}));
  // What Windows-1252 has no byte for cannot be written in it; UTF-8 takes anything.
  QByteArray out;
  EXPECT_FALSE(encodeKeeping(QString::fromUtf8("€ and 中"), TextEncoding::Windows1252, &out));
  ASSERT_TRUE(encodeKeeping(QString::fromUtf8("€ and 中"), TextEncoding::Utf8, &out));
  EXPECT_EQ(out, QString::fromUtf8("€ and 中").toUtf8());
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

TEST(TextFile, EncodesLinesAsUtf8WithCrLf) {
  EXPECT_EQ(encodeLines({QString::fromUtf8("\u00e9"), ""}), QByteArray("\xC3\xA9\r\n\r\n"));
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
