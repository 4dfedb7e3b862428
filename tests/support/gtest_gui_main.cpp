/*
 * Runs the linked tests while one GuardedApplication exists for their windows.
 */
#include <gtest/gtest.h>

#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
