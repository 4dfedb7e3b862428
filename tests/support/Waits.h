#pragma once
// How long a test waits for something that is bound to happen: a window closing, a server's
// answer, a worker's result. The wait ends as soon as its condition holds, so a long bound costs
// nothing when all is well; it has only to outlast a machine whose every core is busy.
namespace testing_support {

inline constexpr int kPatientMs = 120000;

}  // namespace testing_support
