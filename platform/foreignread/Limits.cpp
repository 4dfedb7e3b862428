#include "platform/foreignread/Limits.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace foreignread {

namespace {

void limit(int resource, rlim_t value) {
  rlimit r{value, value};
  setrlimit(resource, &r);
}

}  // namespace

void applyLimits(int cpuSeconds) {
  // Gone with the program that started it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  limit(RLIMIT_AS, rlim_t(1280) << 20);
  limit(RLIMIT_CPU, rlim_t(cpuSeconds > 0 ? cpuSeconds : 120));
  limit(RLIMIT_CORE, 0);
  limit(RLIMIT_NOFILE, 64);
  // A network namespace with nothing in it; where unprivileged ones are not allowed the helper
  // still opens no socket of its own.
  if (unshare(CLONE_NEWNET) != 0) unshare(CLONE_NEWUSER | CLONE_NEWNET);
}

}  // namespace foreignread
