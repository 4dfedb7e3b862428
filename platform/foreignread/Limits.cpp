#include "platform/foreignread/Limits.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <string>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace foreignread {

namespace {

void limit(int resource, rlim_t value, rlim_t hard = 0) {
  rlimit r{value, hard ? hard : value};
  setrlimit(resource, &r);
}

void writeLine(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t written = write(fd, text.data(), text.size());
  (void)written;
  close(fd);
}

}  // namespace

void applyLimits(int cpuSeconds) {
  // Gone with the program that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  limit(RLIMIT_AS, kAddressSpaceBytes);
  // The soft limit ends the helper with SIGXCPU, which the caller tells from a crash; the
  // hard one, a little later, is for a helper that would ignore it.
  const rlim_t cpu = rlim_t(cpuSeconds > 0 ? cpuSeconds : 120);
  limit(RLIMIT_CPU, cpu, cpu + 5);
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_NOFILE, 64);
  // A network namespace with nothing in it; where unprivileged ones are not allowed the helper
  // still opens no socket of its own.
  if (unshare(CLONE_NEWNET) == 0) return;
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return;
  // Files are written under the same user as before: without a mapping the kernel refuses to
  // create them.
  writeLine("/proc/self/setgroups", "deny");
  writeLine("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
  writeLine("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

}  // namespace foreignread
