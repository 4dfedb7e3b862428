/*
 * Checks the text format of the history log in both directions: lines become nodes with a date
 * flag and a text and turn back into lines, and an entry is built from a path and a time and cut
 * back to its path. The separator " - " may also occur inside a path, so several paths here
 * contain it.
 */
#include <gtest/gtest.h>

#include "vardex/browse/HistoryLog.h"

using namespace vardex::history;

TEST(HistoryLog, LinesRoundTripWithTheirKinds) {
  const QStringList lines = {
      "before any date",     // kept as a plain node, written back without a prefix
      "## 1/2/20",           // a date
      "/m/a.jpg - 1/2/20 10:00:00 AM",
      "",                    // a blank entry
      "##",                  // no blank after the signs: an entry
      "##x",                 // likewise
      "## ",                 // a date with empty text
  };
  const QList<Line> nodes = parse(lines);
  const QList<Line> expected = {{false, "before any date"}, {true, "1/2/20"},
                                {false, "/m/a.jpg - 1/2/20 10:00:00 AM"}, {false, ""},
                                {false, "##"}, {false, "##x"}, {true, ""}};
  EXPECT_EQ(nodes, expected);
  // Formatting must give the trailing blank back to a date with empty text: "##" without it would
  // be read as an entry.
  EXPECT_EQ(format(nodes), lines);
}

TEST(HistoryLog, TheEntryPathEndsAtTheLastSeparator) {
  struct Case {
    QString text;
    QString path;
  };
  // Only the last " - " counts: the third text holds three of them, and a cut at the first would
  // leave "/x".
  const QList<Case> cases = {
      {"/music/Artist - Title.mp3 - 1/2/20 10:00:00", "/music/Artist - Title.mp3"},
      {"/a/b.txt - 1/2/20 10:00:00", "/a/b.txt"},
      {"/x - y - z/f.db - 3/4/21 1:02:03", "/x - y - z/f.db"},
      {"no separator", "no separator"},
  };
  for (const Case& c : cases) EXPECT_EQ(entryPath(c.text), c.path) << c.text.toStdString();
}

TEST(HistoryLog, TheImageFollowsTheKindOfTheWholePath) {
  struct Case {
    QString text;
    int image;
  };
  const QList<Case> cases = {
      {"/music/Artist - Title.mp3 - 1/2/20 10:00:00", kImageMedia},
      {"/p/photo.JPG - 1/2/20 10:00:00", kImagePicture},
      {"/d/notes.txt - 1/2/20 10:00:00", kImageText},
      {"/d/table.dbf - 1/2/20 10:00:00", kImageDatabase},
      {"/d/unknown.qqq - 1/2/20 10:00:00", kImageOther},
      {"/d/noextension - 1/2/20 10:00:00", kImageOther},
      {"/d/a.mp3", kImageOther},  // no " - ": nothing to classify
  };
  for (const Case& c : cases) EXPECT_EQ(imageForEntry(c.text), c.image) << c.text.toStdString();
}

TEST(HistoryLog, EntryTextIsPathSeparatorDateAndTime) {
  const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
  const QString text = entryText("/a - b.mp3", when);
  EXPECT_TRUE(text.startsWith("/a - b.mp3 - ")) << text.toStdString();
  // Getting the path back also shows that the date and time text holds no " - " of its own.
  EXPECT_EQ(entryPath(text), "/a - b.mp3");
}
