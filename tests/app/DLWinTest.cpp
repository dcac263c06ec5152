#include "tests/app/ShellFixture.h"

#include "app/DLWin.h"
#include "commands/OpenLog.h"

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

  w->Title("Opening File");
  w->progress()->Maximum(0);
  w->Prog()->Text("1024 of 2048 bytes");
  w->can()->Visible(true);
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
  Globe::ResetState();
}
