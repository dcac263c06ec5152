/*
 * Checks that one progress window is shared, with its state, until it is closed, and that an
 * import leaves none open. The first test works on the window directly and the second opens a log
 * with the program's real progress hooks. The third wraps those hooks in its own, which count the
 * calls and look at the window from inside the running import, the one time it is open.
 */
#include "tests/app/ShellFixture.h"

#include "app/DLWin.h"
#include "commands/OpenLog.h"
#include "import/Import.h"
#include "platform/desktop/Testing.h"

using namespace shelltest;

TEST_F(ShellTest, TheProgressWindowIsSharedUntilClosedThenBuiltAnew) {
  Ref<class DLWin> w = DLWin();
  EXPECT_EQ(w->Title(), "Update");
  EXPECT_EQ(w->Width(), 300);
  EXPECT_EQ(w->Height(), 69);
  EXPECT_EQ(w->progress()->Maximum(), 100);
  EXPECT_EQ(w->progress()->Value(), 0);
  EXPECT_EQ(w->Prog()->Text(), "");
  EXPECT_EQ(w->DTimer()->Mode(), Timer::ModeOff);
  EXPECT_FALSE(w->can()->Visible());

  // Title, bar, label and cancel flag are all moved off their starting values, so that the checks
  // on the new window further down can tell it from the old one.
  w->Title("Opening File");
  // A maximum of 0 turns the bar into one that shows activity without measuring it.
  w->progress()->Maximum(0);
  w->Prog()->Text("1024 of 2048 bytes");
  w->can()->Visible(true);
  // The push raises the Cancel flag and leaves the window open; closing is a separate step.
  w->can()->Push();
  EXPECT_TRUE(w->Cancel);
  EXPECT_TRUE(w->IsOpen());

  Ref<class DLWin> again = DLWin();
  EXPECT_TRUE(again == w);
  EXPECT_EQ(again->Title(), "Opening File");
  EXPECT_TRUE(again->progress()->Indeterminate());
  EXPECT_TRUE(again->Cancel);

  again->Close();
  Ref<class DLWin> fresh = DLWin();
  EXPECT_FALSE(fresh == w);
  EXPECT_EQ(fresh->Title(), "Update");
  EXPECT_EQ(fresh->progress()->Maximum(), 100);
  EXPECT_EQ(fresh->progress()->Value(), 0);
  EXPECT_EQ(fresh->Prog()->Text(), "");
  EXPECT_FALSE(fresh->Cancel);
}

TEST_F(ShellTest, AnImportLeavesNoProgressWindowOpen) {
  const String log = "Interval (ms),100\n,A.RPM\n00:00:10:00:00.0,800\n00:00:10:00:00.1,900\n";
  ASSERT_TRUE(OpenLog(LogFormat::User, log, nullptr, Startup::ProgressWindow()));
  ASSERT_EQ(Globe::Files.Ubound(), 1);
  for (const auto& w : OpenWindows()) EXPECT_FALSE(As<class DLWin>(w));
  // The opened log is global state and would otherwise still be there for the next test.
  Globe::ResetState();
}

TEST_F(ShellTest, TheLoggerImportShowsTheRealProgressWindowOnceItsChannelsExist) {
  const std::string text = testsupport::ReadFile(testsupport::Fixture("import/logger.csv"));
  ASSERT_FALSE(text.empty());
  const ImportProgress real = Startup::ProgressWindow();
  struct Seen {
    bool open = false, drawn = false, barBusy = false, onTop = false, buttons = true, fixed = false;
    String title, label;
    Window::Frames frame = Window::Document;
    Int32 channels = 0, left = 0, top = 0, width = 0, height = 0;
  } seen;
  Int32 opens = 0, closes = 0;
  ImportProgress hooks;
  hooks.open = [&](const String& title) {
    ++opens;
    const Ref<File> building = ImportingLog();
    // Counted before the real window opens, to prove the order. -1 stands for no log being built,
    // which no real count can equal.
    seen.channels = building ? building->Items.Ubound() : -1;
    real.open(title);
  };
  hooks.doEvents = [&] {
    // The real hook goes first, so the window has had its chance to be drawn before it is
    // inspected.
    real.doEvents();
    Ref<class DLWin> w;
    for (const auto& open : OpenWindows())
      if (auto d = As<class DLWin>(open)) w = d;
    // Without a window the earlier record stays as it is. With one, each call overwrites it, so
    // the checks see the last call made while it was open.
    if (!w) return;
    const Testing::WindowOnScreen top = Testing::OnScreen(*w);
    seen.open = true;
    seen.drawn = top.Shown;
    seen.title = w->Title();
    seen.label = w->Prog()->Text();
    seen.barBusy = Testing::ShownBusy(*w->progress());
    seen.frame = w->Frame();
    seen.onTop = top.StaysOnTop;
    seen.buttons = top.CloseBox || top.MinimizeBox || top.MaximizeBox;
    seen.fixed = top.FixedSize;
    seen.left = w->Left();
    seen.top = w->Top();
    seen.width = w->Width();
    seen.height = w->Height();
  };
  hooks.close = [&] {
    ++closes;
    real.close();
  };

  const ImportResult r = ImportKorvelLogger(text, nullptr, hooks);
  ASSERT_TRUE(r.Log);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(seen.channels, 1 + 118) << "the time channel and the 118 logger channels, before the window opens";
  ASSERT_TRUE(seen.open);
  EXPECT_TRUE(seen.drawn);
  EXPECT_EQ(seen.title, "Opening File");
  EXPECT_EQ(seen.label, "");
  EXPECT_TRUE(seen.barBusy) << "a bar that does not measure";
  EXPECT_EQ(seen.frame, Window::Floating);
  EXPECT_TRUE(seen.onTop);
  EXPECT_FALSE(seen.buttons);
  EXPECT_TRUE(seen.fixed);
  EXPECT_EQ(seen.width, 300);
  EXPECT_EQ(seen.height, 69);
  // Centred on the main screen.
  const ScreenArea screen = AvailableScreenArea();
  EXPECT_NEAR(2 * seen.left + seen.width, 2 * screen.Left + screen.Width, 1);
  // The height of 69 is odd, so the doubled centres may differ by one.
  EXPECT_NEAR(2 * seen.top + seen.height, 2 * screen.Top + screen.Height, 1);
  for (const auto& w : OpenWindows()) EXPECT_FALSE(As<class DLWin>(w)) << "closed after the import";
}
