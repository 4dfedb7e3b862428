// The order of the system calls of one save: the new contents reach the disk (fsync of the
// temporary file) before the rename gives them the file's name, and the folder is synced after
// it, so a power cut leaves either the old file or the whole new one. This program puts its own
// fsync, fdatasync and rename functions in front of the C library's, notes each call and
// passes it on; nothing else in the write path is replaced.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/safefile/Replace.h"
#include "tests/support/TestFiles.h"

namespace {

struct Call {
  std::string what;  // "sync" or "rename"
  std::string path;  // the file synced, or the name renamed from
  std::string to;    // the name renamed to
};

std::atomic<bool> noting{false};
std::mutex callsLock;
std::vector<Call> calls;

std::string pathOfDescriptor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, size_t(n)) : std::string("<fd ") + std::to_string(fd) + ">";
}

std::string pathAt(int dirfd, const char* path) {
  if (path[0] == '/' || dirfd == AT_FDCWD) return path;
  return pathOfDescriptor(dirfd) + "/" + path;
}

void note(Call call) {
  if (!noting) return;
  const std::lock_guard<std::mutex> hold(callsLock);
  calls.push_back(std::move(call));
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int fsync(int fd) {
  note({"sync", pathOfDescriptor(fd), {}});
  static const auto real = next<int (*)(int)>("fsync");
  return real(fd);
}

int fdatasync(int fd) {
  note({"sync", pathOfDescriptor(fd), {}});
  static const auto real = next<int (*)(int)>("fdatasync");
  return real(fd);
}

int rename(const char* from, const char* to) noexcept {
  note({"rename", from, to});
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  return real(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  note({"rename", pathAt(fromDir, from), pathAt(toDir, to)});
  static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  return real(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  note({"rename", pathAt(fromDir, from), pathAt(toDir, to)});
  static const auto real = next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  return real(fromDir, from, toDir, to, flags);
}

}  // extern "C"

namespace {

std::vector<Call> callsOf(const std::function<bool()>& save) {
  {
    const std::lock_guard<std::mutex> hold(callsLock);
    calls.clear();
  }
  noting = true;
  const bool saved = save();
  noting = false;
  EXPECT_TRUE(saved) << "the save itself failed";
  const std::lock_guard<std::mutex> hold(callsLock);
  return calls;
}

std::string listed(const std::vector<Call>& calls) {
  std::string out;
  for (const Call& c : calls) out += "\n  " + c.what + " " + c.path + (c.to.empty() ? "" : " -> " + c.to);
  return out.empty() ? std::string("\n  (none)") : out;
}

struct Save {
  const char* name;
  std::function<bool(const QString& path)> run;
};

const Save kSaves[] = {
    {"written through the device",
     [](const QString& path) { return safefile::replaceContents(path, QByteArray(3000, 'n')); }},
    {"written by a library into a staged file",
     [](const QString& path) {
       safefile::StagedFile staged(path);
       testing_support::writeFile(staged.path(), QByteArray(3000, 'n'));
       return staged.commit();
     }},
};

}  // namespace

TEST(SyncOrder, TheNewContentsAreSyncedBeforeTheRenameAndTheFolderAfterIt) {
  for (const Save& save : kSaves) {
    SCOPED_TRACE(save.name);
    QTemporaryDir dir;
    // Its real path: the descriptors' names come back resolved.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString path = root + "/notes.txt";
    testing_support::writeFile(path, "old");
    const std::vector<Call> seen = callsOf([&] { return save.run(path); });
    ASSERT_EQ(testing_support::readFile(path), QByteArray(3000, 'n'));

    const std::string target = QFile::encodeName(path).toStdString();
    size_t renamed = seen.size();
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].what == "rename" && seen[i].to == target) renamed = i;
    ASSERT_LT(renamed, seen.size()) << "no rename onto " << target << "; calls:" << listed(seen);
    const std::string temporary = seen[renamed].path;

    bool syncedBefore = false;
    for (size_t i = 0; i < renamed; ++i)
      syncedBefore = syncedBefore || (seen[i].what == "sync" && seen[i].path == temporary);
    EXPECT_TRUE(syncedBefore) << "the temporary file " << temporary
                              << " was renamed over the target without being synced first; calls:"
                              << listed(seen);

    const std::string folder = QFile::encodeName(root).toStdString();
    bool folderSyncedAfter = false;
    for (size_t i = renamed + 1; i < seen.size(); ++i)
      folderSyncedAfter = folderSyncedAfter || (seen[i].what == "sync" && seen[i].path == folder);
    EXPECT_TRUE(folderSyncedAfter) << "the folder " << folder
                                   << " was not synced after the rename; calls:" << listed(seen);
  }
}
