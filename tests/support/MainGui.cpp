#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "tests/support/TempHome.h"

int main(int argc, char** argv) {
  testsupport::SetUpTempHome();
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
