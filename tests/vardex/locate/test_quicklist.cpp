#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/TestFiles.h"
#include "tests/support/QtPrinting.h"
#include "vardex/locate/QuickList.h"

using namespace vardex;
using testing_support::readFile;
using testing_support::writeFile;

TEST(QuickList, LinesAreSplitIntoFolderAndFilter) {
  struct Case {
    const char* line;
    bool valid;
    const char* folder;
    int filter;
  };
  const Case cases[] = {
      {"/home/u/Pictures - All Files (*.*) - 37", true, "/home/u/Pictures", 37},
      {"/home/u/Pictures - All Picture Files - 31", true, "/home/u/Pictures", 31},
      {"/p - Bitmap Files (BMP) - 1", true, "/p", 1},
      {"/p - All Files (*.*) - 99", true, "/p", 99},      // out of range: the caller keeps the filter
      {"/p - All Files (*.*) - x", true, "/p", 0},        // no digit gives entry 0
      {"/p - All Files (*.*) - 3x", true, "/p", 3},       // the leading digits count
      {"/m/Artist - Album - All Files (*.*) - 37", true, "/m/Artist - Album", 37},
      {"/m/A - B - C - Music Files (MP3) - 29", true, "/m/A - B - C", 29},
      {"/only - 5", true, "/only", 5},                    // a single " - ": the text before it
      {"/no separator at all", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const quicklist::Entry e = quicklist::parseLine(QString::fromUtf8(c.line));
    EXPECT_EQ(e.valid, c.valid) << c.line;
    if (!c.valid) continue;
    EXPECT_EQ(e.folder, QString::fromUtf8(c.folder)) << c.line;
    EXPECT_EQ(e.filter, c.filter) << c.line;
  }
  // What the dialog writes reads back whole, also for a folder holding " - ".
  const QString line = quicklist::makeLine("/m/Artist - Album", "All Files (*.*)", 37);
  EXPECT_EQ(line, "/m/Artist - Album - All Files (*.*) - 37");
  EXPECT_EQ(quicklist::parseLine(line).folder, "/m/Artist - Album");
}

TEST(QuickList, SteppingWrapsAndStartsAtTheFirst) {
  // Three entries pressed four times show 1, 2, 3 and 1 again.
  int current = -1;
  QList<int> shown;
  for (int i = 0; i < 4; ++i) {
    const quicklist::Step s = quicklist::step(3, current);
    shown << s.show;
    current = s.next;
  }
  EXPECT_EQ(shown, (QList<int>{0, 1, 2, 0}));
  EXPECT_EQ(quicklist::step(1, 0).next, 0);  // one entry shows itself again
  EXPECT_EQ(quicklist::step(0, -1).show, -1);
}

TEST(QuickList, FileIsUtf8WithCrLfAndReadByTheCommonRules) {
  QTemporaryDir root;
  QStringList lines;
  EXPECT_FALSE(quicklist::load(root.path(), &lines));  // no file: an empty list
  EXPECT_TRUE(lines.isEmpty());

  const QStringList written{"/home/ü/Bilder - All Picture Files - 31", "/tmp - All Files (*.*) - 37"};
  QString error;
  ASSERT_TRUE(quicklist::save(root.path(), written, &error)) << error.toStdString();
  EXPECT_EQ(readFile(root.filePath("FldrList.Ini")),
            QByteArray("/home/\xc3\xbc/Bilder - All Picture Files - 31\r\n/tmp - All Files (*.*) - 37\r\n"));
  ASSERT_TRUE(quicklist::load(root.path(), &lines));
  EXPECT_EQ(lines, written);

  // A file from elsewhere: BOM, LF only, and a Windows-1252 line.
  writeFile(root.filePath("FldrList.Ini"), "\xef\xbb\xbf/a - All Files (*.*) - 37\n/caf\xe9 - All Files (*.*) - 37\n");
  ASSERT_TRUE(quicklist::load(root.path(), &lines));
  EXPECT_EQ(lines, (QStringList{"/a - All Files (*.*) - 37", QString::fromUtf8("/café - All Files (*.*) - 37")}));

  // A folder in the file's place cannot be read or replaced; the reason is given.
  QTemporaryDir other;
  QDir(other.path()).mkdir("FldrList.Ini");
  EXPECT_FALSE(quicklist::load(other.path(), &lines));
  EXPECT_FALSE(quicklist::save(other.path(), written, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(FolderHistory, KeepsEachFolderOnceAndMovesWithinIt) {
  FolderHistory h;
  EXPECT_EQ(h.back(), "");
  EXPECT_EQ(h.forward(), "");
  h.visit("/a");
  h.visit("/b");
  h.visit("/a");  // seen before: neither added nor moved onto
  EXPECT_EQ(h.folders(), (QStringList{"/a", "/b"}));
  EXPECT_EQ(h.position(), 1);
  // On the last entry Forward stays there and gives its folder again, to show after "/a".
  EXPECT_EQ(h.forward(), "/b");
  EXPECT_EQ(h.position(), 1);
  EXPECT_EQ(h.back(), "/a");
  EXPECT_EQ(h.back(), "");  // on the first entry
  EXPECT_EQ(h.position(), 0);
  EXPECT_EQ(h.forward(), "/b");
  EXPECT_TRUE(h.contains("/b"));
  EXPECT_FALSE(h.contains("/B"));  // exact comparison
}
