#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/TestFiles.h"
#include "tests/support/QtPrinting.h"
#include "vardex/tools/TipBook.h"

using namespace vardex;
using testing_support::writeFile;

namespace {

QByteArray rows(int count, const char* prefix = "tip ") {
  QByteArray out;
  for (int i = 1; i <= count; ++i) out += prefix + QByteArray::number(i) + "\r\n";
  return out;
}

QList<int> visit(TipBook& book, int presses) {
  QList<int> out;
  for (int i = 0; i < presses; ++i) {
    out << book.current();
    book.showAndAdvance(false);
  }
  return out;
}

}  // namespace

TEST(TipBook, PiecesBecomeLines) {
  QTemporaryDir dir;
  writeFile(dir.filePath("t.txt"), "a|b\r\nplain\r\na|\r\n");
  TipBook book;
  book.read(dir.filePath("t.txt"));
  ASSERT_EQ(book.rowsRead(), 3);
  book.startTopic(u'D');
  EXPECT_EQ(book.showAndAdvance(false), (QStringList{"a", "b"}));
  EXPECT_EQ(book.showAndAdvance(false), QStringList{"plain"});
  EXPECT_EQ(book.showAndAdvance(false), (QStringList{"a", ""}));
  // Quick tips put two empty lines before every piece.
  book.pickRandom([](int) { return 1; });
  EXPECT_EQ(book.showAndAdvance(true), (QStringList{"", "", "a", "", "", "b"}));
}

TEST(TipBook, TopicsStepThroughTheirRowsAndStartAgain) {
  QTemporaryDir dir;
  writeFile(dir.filePath("start.txt"), rows(27));
  TipBook book;
  book.read(dir.filePath("start.txt"));
  book.startTopic(u'B');
  EXPECT_EQ(visit(book, 3), (QList<int>{10, 10, 10}));
  EXPECT_EQ(book.title(), "Getting Started with Viewing ThumbNails.");
  book.startTopic(u'C');
  EXPECT_EQ(visit(book, 8), (QList<int>{21, 22, 23, 24, 25, 26, 27, 21}));
  // "D" has no range: from row 1 through the rows read and back, the title kept.
  book.startTopic(u'D');
  EXPECT_EQ(book.title(), "Getting Started with Distibuting Pictures and Multimedia Files.");
  const QList<int> d = visit(book, 28);
  EXPECT_EQ(d.first(), 1);
  EXPECT_EQ(d[26], 27);
  EXPECT_EQ(d[27], 1);
}

TEST(TipBook, ShortLongAndMissingFiles) {
  QTemporaryDir dir;
  writeFile(dir.filePath("long.txt"), rows(80, "quick "));
  writeFile(dir.filePath("short.txt"), rows(5));
  TipBook book;
  book.read(dir.filePath("long.txt"));
  EXPECT_EQ(book.rowsRead(), 70);  // rows 1 to 70 only
  EXPECT_EQ(book.row(70), "quick 70");
  // A shorter start file: topic P still covers rows 1 to 9; rows 6 to 9 keep what was there.
  book.read(dir.filePath("short.txt"));
  EXPECT_EQ(book.rowsRead(), 5);
  book.startTopic(u'P');
  EXPECT_EQ(visit(book, 10), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
  EXPECT_EQ(book.row(6), "quick 6");
  // A missing file: no rows read, the table as it was; quick tips show nothing.
  book.read(dir.filePath("missing.txt"));
  EXPECT_EQ(book.rowsRead(), 0);
  EXPECT_EQ(book.row(1), "tip 1");
  book.pickRandom([](int) { return 1; });
  EXPECT_TRUE(book.showAndAdvance(true).isEmpty());
}
