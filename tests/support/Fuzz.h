#pragma once
// For tests that damage files on purpose: how many damaged files to try, and repeatable
// pseudo-random choices, so that a failing run fails the same way again.
#include <QtGlobal>

namespace testing_support {

// FUZZ_RUNS when it is set, else the test's own number.
inline int fuzzRuns(int otherwise) {
  return qEnvironmentVariableIsSet("FUZZ_RUNS") ? qEnvironmentVariableIntValue("FUZZ_RUNS") : otherwise;
}

// A linear congruential sequence: the same seed gives the same choices.
class Choices {
 public:
  explicit Choices(quint32 seed) : seed_(seed) {}
  // A number below n (0 when n is 0).
  quint32 operator()(quint32 n) {
    seed_ = seed_ * 1664525u + 1013904223u;
    return n ? (seed_ >> 8) % n : 0;
  }

 private:
  quint32 seed_;
};

}  // namespace testing_support
