/*
 * Drives the file finder over small trees built on disk and compares the order of its results with
 * a written list. Most checks drain the finder through one helper that turns each step into a
 * relative path or a closing mark, so a missing, extra or early end shows up as a list difference.
 * The others call the finder step by step, to skip a folder, cancel or change the start folder in
 * the middle of a walk.
 */
#include "FinderFixture.h"
#include "platform/finder/WildFileFinder.h"

using finder::WildFileFinder;
using Step = WildFileFinder::Step;

namespace {

// Every file the finder reports until it reports the end ("<end>" closes the list).
QStringList run(WildFileFinder& f, int max) {
  // The bound keeps a finder that never ends from hanging the test; a list cut off by it lacks the
  // closing mark and so fails the comparison.
  QStringList out;
  for (int i = 0; i < max; ++i) {
    const Step s = f.next();
    if (s == Step::End) return out << QStringLiteral("<end>");
    if (s == Step::Cancelled) return out << QStringLiteral("<cancelled>");
    out << f.fullPath();
  }
  return out;
}

}  // namespace

class FinderTest : public FinderFixture {
 protected:
  QStringList steps(WildFileFinder& f, int max = 50) {
    QStringList out = run(f, max);
    QStringList rel;
    // The marks "<end>" and "<cancelled>" are not paths and pass through unchanged.
    for (const QString& p : out) rel << (p.startsWith(u'<') ? p : relative({p}).first());
    return rel;
  }
};

// Files and folders share one order that ignores case: folder "a0" comes between "A" and "b.txt".
// The list lacks A/y.jpg because the mask refuses it.
TEST_F(FinderTest, DepthFirstInNameOrderThenStartsAgain) {
  files({"b.txt", "A/z.txt", "A/y.jpg", "c.TXT", "a0/n.txt"});
  WildFileFinder f;
  f.setStartFolder(root());
  f.addInclude("*.txt");
  EXPECT_EQ(steps(f), QStringList({"A/z.txt", "a0/n.txt", "b.txt", "c.TXT", "<end>"}));
  EXPECT_EQ(relative({f.fullPath()}), QStringList({"c.TXT"}));  // the last file stays known
  EXPECT_EQ(f.fileName(), "c.TXT");
  ASSERT_EQ(f.next(), Step::Found);  // after the end, the walk begins again
  EXPECT_EQ(f.fileName(), "z.txt");
}

TEST_F(FinderTest, MasksMatchTheFullPathIgnoringCase) {
  files({"p/Report.TXT", "p/deep/report.txt", "p/x.JPG", "q/y.png", "q/z.gif", "Makefile"});
  struct Case { QStringList masks; QStringList expected; };
  // Several masks are alternatives, and no mask at all lets every file through. Blanks are not
  // trimmed, so "*.jpg " finds nothing.
  const Case cases[] = {
      {{"*.jpg", "*.png"}, {"p/x.JPG", "q/y.png", "<end>"}},
      {{"*/rep*"}, {"p/deep/report.txt", "p/Report.TXT", "<end>"}},
      {{"*.*"}, {"Makefile", "p/deep/report.txt", "p/Report.TXT", "p/x.JPG", "q/y.png", "q/z.gif",
                 "<end>"}},
      {{}, {"Makefile", "p/deep/report.txt", "p/Report.TXT", "p/x.JPG", "q/y.png", "q/z.gif",
            "<end>"}},
      {{"report.txt"}, {"<end>"}},
      {{"*.jpg ", " *.png"}, {"<end>"}},
  };
  for (const Case& c : cases) {
    // A new finder for each row, since masks add up.
    WildFileFinder f;
    f.setStartFolder(root());
    for (const QString& m : c.masks) f.addInclude(m);
    EXPECT_EQ(steps(f), c.expected) << qPrintable(c.masks.join(u';'));
  }
}

TEST_F(FinderTest, SkipFolderLeavesTheRestOfTheFolder) {
  files({"a/1.jpg", "a/2.jpg", "a/sub/3.jpg", "b/4.jpg", "b/5.jpg", "c.jpg"});
  WildFileFinder f;
  f.setStartFolder(root());
  f.addInclude("*.jpg");
  QStringList found;
  while (f.next() == Step::Found) {
    found << relative({f.fullPath()}).first();
    // Leaving "a" after 1.jpg drops 2.jpg and the unvisited "a/sub" as well.
    f.skipFolder();
  }
  // c.jpg sits in the start folder: leaving it finishes the walk.
  EXPECT_EQ(found, QStringList({"a/1.jpg", "b/4.jpg", "c.jpg"}));
  ASSERT_EQ(f.next(), Step::Found);
  EXPECT_EQ(relative({f.fullPath()}).first(), "a/1.jpg");
}

TEST_F(FinderTest, SkippingASubFolderReturnsToItsParent) {
  files({"a/1.jpg", "a/sub/2.jpg", "a/sub/3.jpg", "a/tail.jpg"});
  WildFileFinder f;
  f.setStartFolder(root());
  f.addInclude("*.jpg");
  ASSERT_EQ(f.next(), Step::Found);  // a/1.jpg
  ASSERT_EQ(f.next(), Step::Found);  // a/sub/2.jpg
  // The folder skipped is the one holding the last file found, here "a/sub": 3.jpg is dropped, but
  // the walk goes on in "a".
  f.skipFolder();
  EXPECT_EQ(steps(f), QStringList({"a/tail.jpg", "<end>"}));
}

TEST_F(FinderTest, RecurseOffVisitsOnlyTheStartFolder) {
  files({"a/1.txt", "2.txt"});
  WildFileFinder f;
  f.setStartFolder(root());
  f.setRecurse(false);
  EXPECT_EQ(steps(f), QStringList({"2.txt", "<end>"}));
}

TEST_F(FinderTest, OnlyRegularFilesAndRealFolders) {
  folders({"outside"});
  files({"outside/o.txt", "in/real.txt"});
  link(path("outside"), "in/linked");
  link(path("in/real.txt"), "in/alias.txt");
  // Following this link would lead the walk back above its own start, round and round.
  link(root(), "in/loop");
  fifo("in/pipe.txt");
  WildFileFinder f;
  f.setStartFolder(path("in"));
  EXPECT_EQ(steps(f), QStringList({"in/real.txt", "<end>"}));
}

TEST_F(FinderTest, AStartFolderThatCannotBeOpenedEndsAtOnce) {
  WildFileFinder f;
  f.setStartFolder(path("missing"));
  EXPECT_EQ(f.next(), Step::End);
  // With nothing found yet there is no last file, so the path is empty.
  EXPECT_EQ(f.fullPath(), QString());
  files({"f.txt"});
  f.setStartFolder(path("f.txt"));  // a file is no folder
  EXPECT_EQ(f.next(), Step::End);
}

TEST_F(FinderTest, CancelKeepsThePosition) {
  files({"a/1.txt", "a/2.txt", "b/3.txt", "b/4.txt"});
  WildFileFinder f;
  f.setStartFolder(root());
  int asked = 0;
  bool stop = false;
  f.isCancelled = [&] {
    ++asked;
    return stop;
  };
  ASSERT_EQ(f.next(), Step::Found);  // a/1.txt
  EXPECT_GT(asked, 0);
  stop = true;
  EXPECT_EQ(f.next(), Step::Cancelled);
  EXPECT_TRUE(f.walking());
  stop = false;
  // The cancelled call used up no file: a/2.txt is still the next one.
  EXPECT_EQ(steps(f), QStringList({"a/2.txt", "b/3.txt", "b/4.txt", "<end>"}));
}

TEST_F(FinderTest, NewStartFolderFromInsideTheCallbackAppliesAfterwards) {
  files({"a/1.txt", "a/2.txt", "b/3.txt"});
  WildFileFinder f;
  f.setStartFolder(path("a"));
  ASSERT_EQ(f.next(), Step::Found);
  bool restartNow = true;
  f.isCancelled = [&] {
    if (restartNow) {
      // Cleared before the calls below, so the callback does this only once.
      restartNow = false;
      f.setStartFolder(path("b"));
      EXPECT_EQ(f.next(), Step::Cancelled);  // a request inside a request is refused
    }
    return false;
  };
  // The callback returns false, yet the call ends as cancelled because the walk it belonged to was
  // replaced. The rest of "a" is dropped, and the next call starts in "b".
  EXPECT_EQ(f.next(), Step::Cancelled);
  EXPECT_FALSE(f.walking());
  EXPECT_EQ(steps(f), QStringList({"b/3.txt", "<end>"}));
}

TEST_F(FinderTest, SetStartFolderStartsOverEvenWhenUnchanged) {
  files({"1.txt", "2.txt"});
  WildFileFinder f;
  f.setStartFolder(root());
  ASSERT_EQ(f.next(), Step::Found);
  ASSERT_EQ(f.next(), Step::Found);
  f.setStartFolder(root());
  // Had the unchanged folder been ignored, only "<end>" would be left, as both files were already
  // reported.
  EXPECT_EQ(steps(f), QStringList({"1.txt", "2.txt", "<end>"}));
}
