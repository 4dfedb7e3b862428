// Walks over /dev, the one tree every Linux system has that mixes volumes (devpts, shm) with
// device nodes: nothing from another volume and nothing but regular files may come out.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "platform/finder/FolderWalk.h"
#include "platform/finder/WildFileFinder.h"
#include "tests/support/QtPrinting.h"

namespace {

struct Stat {
  bool ok = false;
  struct stat st {};
};

Stat lstatOf(const QString& path) {
  Stat s;
  s.ok = ::lstat(QFile::encodeName(path).constData(), &s.st) == 0;
  return s;
}

// The direct sub-folders of /dev that are mount points of other volumes.
QStringList otherVolumes() {
  const Stat dev = lstatOf("/dev");
  QStringList out;
  for (const QString& name : QDir("/dev").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const Stat s = lstatOf("/dev/" + name);
    if (s.ok && S_ISDIR(s.st.st_mode) && s.st.st_dev != dev.st.st_dev) out << "/dev/" + name;
  }
  return out;
}

}  // namespace

TEST(Volumes, TheWalkStaysOnTheStartVolume) {
  const QStringList others = otherVolumes();
  if (others.isEmpty()) GTEST_SKIP() << "no volume is mounted below /dev here";
  finder::FolderWalk walk;
  ASSERT_TRUE(walk.walk("/dev", false));
  const Stat dev = lstatOf("/dev");
  for (int i = 0; i < walk.count(); ++i) {
    const Stat s = lstatOf(walk.at(i));
    ASSERT_TRUE(s.ok) << qPrintable(walk.at(i));
    EXPECT_EQ(s.st.st_dev, dev.st.st_dev) << qPrintable(walk.at(i));
  }
  for (const QString& other : others) EXPECT_FALSE(walk.IsInFindArr(other)) << qPrintable(other);
}

TEST(Volumes, TheFinderReportsOnlyRegularFilesOfTheStartVolume) {
  const QStringList others = otherVolumes();
  if (others.isEmpty()) GTEST_SKIP() << "no volume is mounted below /dev here";
  finder::WildFileFinder f;
  f.setStartFolder("/dev");
  const Stat dev = lstatOf("/dev");
  for (int i = 0; i < 10000 && f.next() == finder::WildFileFinder::Step::Found; ++i) {
    const Stat s = lstatOf(f.fullPath());
    ASSERT_TRUE(s.ok);
    EXPECT_TRUE(S_ISREG(s.st.st_mode)) << qPrintable(f.fullPath());
    EXPECT_EQ(s.st.st_dev, dev.st.st_dev) << qPrintable(f.fullPath());
  }
}
