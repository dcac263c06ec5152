// The first start as a new user sees it, rendered to PNG files beside the test
// program (screens/) for a person to look at.
#include "tests/app/ShellFixture.h"

#include "app/ConfirmWin.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/Timer.h"
#include "window/Window1.h"

using namespace shelltest;

TEST_F(ShellTest, FirstStartScreens) {
  const std::string bundle = TELVANE_BUNDLE_DIR;
  // The shipped texts, in a copy outside any bundle, so the current folder
  // stays the test's own.
  const std::string copy = testsupport::FreshDir("shots");
  fs::copy(bundle + "/Contents/Resources", copy + "/Resources", fs::copy_options::recursive);
  SetExecutablePath(copy + "/bin/Telvane");
  const std::string dir = testsupport::ProgramFolder() + "/screens";
  fs::create_directories(dir);

  Testing::Size promptSize, mainSize;
  std::vector<String> menus;
  Responder::Disable();
  Ref<Timer> shoot = New<Timer>();
  shoot->Period(200);
  shoot->Action = [&](Timer& t) {
    Ref<class ConfirmWin> prompt;
    Ref<class Window1> main;
    for (const auto& w : OpenWindows()) {
      if (auto d = As<class ConfirmWin>(w)) prompt = d;
      if (auto m = As<class Window1>(w)) main = m;
    }
    if (!prompt || !main) return;
    t.Mode(Timer::ModeOff);
    const Ref<Picture> mainShot = Testing::Grab(*main);
    const Ref<Picture> promptShot = Testing::Grab(*prompt);
    mainShot->Save(dir + "/first-start-main.png");
    promptShot->Save(dir + "/first-start-terms.png");
    promptSize = Testing::OnScreen(*prompt).Content;
    mainSize = Testing::OnScreen(*main).Content;
    menus = Testing::MenuBarTitles(*main);
    prompt->YESBTN()->Push();
  };
  shoot->Mode(Timer::ModeMultiple);
  App()->Event_Open();
  shoot->Mode(Timer::ModeOff);
  Responder::Enable([](const String& what) { ADD_FAILURE() << "unanswered: " << what; });

  EXPECT_TRUE(Globe::Agreed);
  EXPECT_EQ(promptSize, (Testing::Size{500, 500}));
  EXPECT_EQ(mainSize, (Testing::Size{970, 426}));
  EXPECT_EQ(menus, (std::vector<String>{"&File", "Template", "Log", "Help"}));
}
