/*
 * Moves the process into a temporary home, then runs the tests.
 */
#include <gtest/gtest.h>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  testsupport::SetUpTempHome();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
