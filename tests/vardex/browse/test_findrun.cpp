#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/finder/WildFileFinder.h"
#include "tests/support/TestFiles.h"
#include "vardex/browse/FindRun.h"

using vardex::FindKind;
using vardex::FindRequest;
using vardex::runFind;

namespace {

class FindRunTest : public ::testing::Test {
 protected:
  void files(const QStringList& relatives) {
    for (const QString& r : relatives) testing_support::writeFile(dir.filePath(r), "x");
  }
  // The folders successive runs show, relative to the start folder.
  QStringList runs(const FindRequest& request, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
      const auto outcome = runFind(finder, request, stop);
      EXPECT_FALSE(outcome.stopped);
      out << (outcome.path.isEmpty() ? QString("-") : outcome.path.mid(dir.path().size() + 1));
    }
    return out;
  }
  QTemporaryDir dir;
  finder::WildFileFinder finder;
  std::atomic<bool> stop{false};
};

}  // namespace

TEST(FindKind, FromMaskAndEntry) {
  struct Case {
    QString mask;
    int index;
    FindKind kind;
  };
  const QList<Case> cases = {
      {"*.JPG;*.JPEG", 0, FindKind::Type},  {"ab*", 37, FindKind::Prefix},
      {"report.txt", 37, FindKind::Name},  {"a", 37, FindKind::Name},
      {"*.txt;*.doc", 37, FindKind::Type}, {"a*b", 37, FindKind::Type},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vardex::findKindOf({c.mask, c.index, 37}), c.kind) << c.mask.toStdString();
}

TEST_F(FindRunTest, TypeSearchShowsOneFolderPerRunThenEndsOnTheLast) {
  files({"S/a/x.JPG", "S/a/y.jpg", "S/b/z.jpeg", "S/note.txt"});
  finder.setStartFolder(dir.filePath("S"));
  // After the last match a run walks the rest and one more pass: S/a again.
  EXPECT_EQ(runs({"*.JPG;*.JPEG", 0, 37}, 3),
            (QStringList{"S/a/x.JPG", "S/b/z.jpeg", "S/a/x.JPG"}));
}

TEST_F(FindRunTest, TypeSearchWithoutAnyMatchEndsShowingNothing) {
  files({"S/a/x.txt"});
  finder.setStartFolder(dir.filePath("S"));
  EXPECT_EQ(runs({"*.JPG", 0, 37}, 2), (QStringList{"-", "-"}));
}

TEST_F(FindRunTest, NameSearchEndsAtTheEndOfTheWalkWhenNothingIsSoNamed) {
  files({"S/a/x.txt", "S/b/c/y.txt"});
  finder.setStartFolder(dir.filePath("S"));
  // Ends (rather than starting over for ever) with nothing found: no file it merely visited.
  EXPECT_EQ(runs({"missing.txt", 37, 37}, 1), QStringList{"-"});
}

TEST_F(FindRunTest, NoMatchAfterAnotherSearchNamesNoFileOfThatSearch) {
  files({"S/a/x.txt", "S/b/y.txt"});
  finder.setStartFolder(dir.filePath("S"));
  // A name search leaves the finder in the middle of the walk on a file it only visited; a
  // type search with no match then ends with nothing, not on that file.
  EXPECT_EQ(runs({"y.txt", 37, 37}, 1), QStringList{"S/b/y.txt"});
  EXPECT_EQ(runs({"*.JPG", 0, 37}, 2), (QStringList{"-", "-"}));
  // And a search that matches before the old position finds it on its second pass.
  EXPECT_EQ(runs({"x.txt", 37, 37}, 1), QStringList{"S/a/x.txt"});
}

TEST_F(FindRunTest, NameSearchFindsEachFileSoNamedIgnoringCase) {
  files({"S/a/Report.TXT", "S/a/other.txt", "S/b/report.txt"});
  finder.setStartFolder(dir.filePath("S"));
  EXPECT_EQ(runs({"report.txt", 37, 37}, 2), (QStringList{"S/a/Report.TXT", "S/b/report.txt"}));
}

TEST_F(FindRunTest, PrefixSearchFindsNamesBeginningWithTheText) {
  files({"S/a/rep1.txt", "S/a/rep2.txt", "S/b/other.txt", "S/b/report/inside.txt", "S/c/Rep3.doc"});
  finder.setStartFolder(dir.filePath("S"));
  // After the last one the walk goes round to the first again.
  EXPECT_EQ(runs({"rep*", 37, 37}, 3), (QStringList{"S/a/rep1.txt", "S/c/Rep3.doc", "S/a/rep1.txt"}));
}

TEST_F(FindRunTest, AStopEndsTheRunWithNothingToShow) {
  files({"S/a/x.jpg"});
  finder.setStartFolder(dir.filePath("S"));
  stop = true;
  const auto outcome = runFind(finder, {"*.JPG", 0, 37}, stop);
  EXPECT_TRUE(outcome.stopped);
  EXPECT_TRUE(outcome.path.isEmpty());
}
