#pragma once

#include <sys/resource.h>

namespace foreignread {

// The address space the helper may use: room for the largest picture and workbook it hands
// back with the libraries' own buffers.
inline constexpr rlim_t kAddressSpaceBytes = rlim_t(1280) << 20;

// Puts this process under the limits it reads foreign files with: address space, CPU time,
// no core files, few open files, and no network (a network namespace of its own where the
// system allows one). Call first thing, before any thread starts.
void applyLimits(int cpuSeconds);

}  // namespace foreignread
