#include <QSet>

#include "FinderFixture.h"
#include "platform/finder/FolderWalk.h"

using finder::FolderWalk;

namespace {

QStringList listed(const FolderWalk& walk) {
  QStringList out;
  for (int i = 0; i < walk.count(); ++i) out << walk.at(i);
  return out;
}

// A walk for which some folders cannot be opened, as folders without read rights behave for a
// user who is not root.
class RefusingWalk : public FolderWalk {
 public:
  QSet<QString> refused;

 protected:
  std::optional<finder::FolderId> probeChild(const finder::Folder& parent, const QByteArray& name,
                                             const QString& path) override {
    if (refused.contains(path)) return std::nullopt;
    return FolderWalk::probeChild(parent, name, path);
  }
};

}  // namespace

using FolderWalkTest = FinderFixture;

TEST_F(FolderWalkTest, ListsBreadthFirstInRealCase) {
  folders({"b/y", "a/x", "Photos", "photos"});
  files({"a/f.txt", "top.txt"});
  FolderWalk walk;
  ASSERT_TRUE(walk.walk(root(), false));
  EXPECT_EQ(relative(listed(walk)),
            QStringList({"a", "b", "Photos", "photos", "a/x", "b/y"}));
  EXPECT_EQ(walk.filesSeen(), 2);

  // The catalog build lists its start folder first; its files are counted once.
  ASSERT_TRUE(walk.walk(root(), true));
  EXPECT_EQ(relative(listed(walk)),
            QStringList({".", "a", "b", "Photos", "photos", "a/x", "b/y"}));
  EXPECT_EQ(walk.filesSeen(), 2);
}

TEST_F(FolderWalkTest, NameOrderIgnoresCase) {
  folders({"b", "C", "A", "_z", "a2"});
  FolderWalk walk;
  ASSERT_TRUE(walk.walk(root(), false));
  EXPECT_EQ(relative(listed(walk)), QStringList({"_z", "A", "a2", "b", "C"}));
}

TEST_F(FolderWalkTest, SlotsPastTheEndAreEmptyAndLookupIsExact) {
  folders({"a/x"});
  FolderWalk walk;
  ASSERT_TRUE(walk.walk(root(), false));
  ASSERT_EQ(walk.count(), 2);
  EXPECT_EQ(walk.at(2), QString());
  EXPECT_EQ(walk.at(125000), QString());
  EXPECT_EQ(walk.at(-1), QString());
  EXPECT_TRUE(walk.IsInFindArr(path("a/x")));
  EXPECT_FALSE(walk.IsInFindArr(path("A/x")));
  EXPECT_FALSE(walk.IsInFindArr(QString()));
}

TEST_F(FolderWalkTest, LinksAreNeverFollowedSoALoopEnds) {
  folders({"a/inner", "outside/deep"});
  link(root(), "a/loop");                 // back up to the start
  link(path("outside"), "a/elsewhere");   // across to another branch
  link(path("a/inner"), "a/twin");
  files({"a/real.txt"});
  link(path("a/real.txt"), "a/alias.txt");
  fifo("a/pipe");
  FolderWalk walk;
  ASSERT_TRUE(walk.walk(root(), false));
  EXPECT_EQ(relative(listed(walk)), QStringList({"a", "outside", "a/inner", "outside/deep"}));
  EXPECT_EQ(walk.filesSeen(), 1);  // neither the link to a file nor the FIFO
}

TEST_F(FolderWalkTest, AFolderReachedByAnotherPathIsListedOnce) {
  folders({"a/x", "b"});
  link(path("a"), "b/via");
  // A trailing "/" or "/." opens the folder the link leads to, where a bare link is refused;
  // "b/via/x" is then the same folder as "a/x": the same inode is not listed twice.
  for (const char* start : {"b/via/", "b/via/."}) {
    FolderWalk walk;
    ASSERT_TRUE(walk.walk(root(), false));
    ASSERT_EQ(walk.count(), 3);
    ASSERT_TRUE(walk.BldFindArr(path(start)));
    EXPECT_EQ(relative(listed(walk)), QStringList({"a", "b", "a/x"})) << start;
  }
}

TEST_F(FolderWalkTest, LimitIsTestedBetweenFolders) {
  folders({"a/a1", "a/a2", "b/b1", "c/c1"});
  struct Case { int limit; QStringList expected; };
  const Case cases[] = {
      {2, {"a", "b", "c"}},                    // the start folder's three all go in
      {4, {"a", "b", "c", "a/a1", "a/a2"}},    // a's two sub-folders pass the limit by one
      {6, {"a", "b", "c", "a/a1", "a/a2", "b/b1"}},
      {100, {"a", "b", "c", "a/a1", "a/a2", "b/b1", "c/c1"}},
  };
  for (const Case& c : cases) {
    FolderWalk walk;
    walk.setLimit(c.limit);
    ASSERT_TRUE(walk.walk(root(), false));
    EXPECT_EQ(relative(listed(walk)), c.expected) << "limit " << c.limit;
  }
}

TEST_F(FolderWalkTest, AFullListTakesNoMore) {
  folders({"a", "b", "c", "d"});
  FolderWalk walk(3);
  walk.setLimit(100);
  ASSERT_TRUE(walk.walk(root(), true));
  EXPECT_EQ(relative(listed(walk)), QStringList({".", "a", "b"}));
}

TEST_F(FolderWalkTest, UnreadableFoldersAreSkipped) {
  folders({"a/x", "b/y", "c"});
  RefusingWalk walk;
  walk.refused = {path("b"), path("a/x")};
  ASSERT_TRUE(walk.walk(root(), false));
  EXPECT_EQ(relative(listed(walk)), QStringList({"a", "c"}));
  // A start folder that cannot be listed adds nothing and is no error.
  EXPECT_TRUE(walk.walk(path("missing"), false));
  EXPECT_EQ(walk.count(), 0);
}

TEST_F(FolderWalkTest, ProgressAndCancel) {
  folders({"a/x", "b/y", "c/z"});
  FolderWalk walk;
  QStringList progress;
  walk.onAdded = [&](const QString& p, int slot, int position) {
    progress << QStringLiteral("%1 %2 %3").arg(relative({p}).first()).arg(slot).arg(position);
  };
  walk.isCancelled = [&] { return progress.size() >= 4; };
  EXPECT_FALSE(walk.walk(root(), false));
  EXPECT_TRUE(walk.cancelled());
  EXPECT_EQ(progress, QStringList({"a 0 0", "b 1 0", "c 2 0", "a/x 3 0"}));
  EXPECT_EQ(walk.count(), 4);

  // A new walk starts afresh.
  walk.isCancelled = nullptr;
  EXPECT_TRUE(walk.walk(root(), false));
  EXPECT_FALSE(walk.cancelled());
  EXPECT_EQ(walk.count(), 6);
}

TEST_F(FolderWalkTest, CallsFromInsideARunningWalkAreRefused) {
  folders({"a/x", "b"});
  FolderWalk walk;
  bool nestedWalk = true, nestedBuild = true, nestedStore = true;
  walk.onAdded = [&](const QString&, int slot, int) {
    if (slot != 0) return;
    nestedWalk = walk.walk(path("b"), false);
    nestedBuild = walk.BldFindArr(path("b"));
    nestedStore = walk.store(path("b"));
    walk.clear();
  };
  ASSERT_TRUE(walk.walk(root(), false));
  EXPECT_FALSE(nestedWalk);
  EXPECT_FALSE(nestedBuild);
  EXPECT_FALSE(nestedStore);
  EXPECT_EQ(relative(listed(walk)), QStringList({"a", "b", "a/x"}));
}

TEST_F(FolderWalkTest, CallerOwnedLoopAsTheListingPrintRunsIt) {
  folders({"a/x/deep", "b"});
  files({"a/x/deep/f.txt"});
  FolderWalk walk;
  walk.clear();
  ASSERT_TRUE(walk.BldFindArr(root()));
  while (walk.position() < walk.count() && walk.count() < walk.limit()) {
    ASSERT_TRUE(walk.BldFindArr(walk.at(walk.position())));
    walk.setPosition(walk.position() + 1);
  }
  EXPECT_EQ(relative(listed(walk)), QStringList({"a", "b", "a/x", "a/x/deep"}));
  EXPECT_EQ(walk.filesSeen(), 1);
}
