#pragma once

namespace foreignread {

// Puts this process under the limits it reads foreign files with: address space, CPU time,
// no core files, few open files, and no network (a network namespace of its own where the
// system allows one). Call first thing, before any thread starts.
void applyLimits(int cpuSeconds);

}  // namespace foreignread
