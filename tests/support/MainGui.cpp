#include <gtest/gtest.h>

#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/Window.h"
#include "tests/support/TempHome.h"

namespace {

// Every GUI test runs under the responder: no dialog reaches the screen, an
// unanswered one fails the test. Windows left open by a test are closed after it.
class ResponderReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { Responder::Reset(); }
  void OnTestEnd(const ::testing::TestInfo&) override {
    const auto windows = OpenWindows();
    for (const auto& w : windows) w->Close();
    Testing::RunPendingEvents();
    Responder::Reset();
  }
};

}  // namespace

int main(int argc, char** argv) {
  testsupport::SetUpTempHome();
  return RunOffscreen(argv[0], [&] {
    Responder::Enable([](const String& what) { ADD_FAILURE() << what; });
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResponderReset);
    return RUN_ALL_TESTS();
  });
}
