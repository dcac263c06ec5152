// The main window drawn off the screen with a loaded log: its lines in the
// first panel, and PNG files beside the test program (screens/) to look at.
#include "tests/window/WindowFixture.h"

#include "commands/OpenLog.h"
#include "platform/Text.h"
#include "platform/desktop/Testing.h"
#include "platform/desktop/WindowPicture.h"
#include "tests/support/TempHome.h"
#include "window/ItemSet.h"

#include <filesystem>

using namespace windowtest;

namespace {
const Color kLine = RGB(0, 200, 0);

Int32 CountColour(Picture& p, Color c, Int32 x0, Int32 y0, Int32 x1, Int32 y1) {
  Int32 n = 0;
  for (Int32 y = y0; y < y1; ++y)
    for (Int32 x = x0; x < x1; ++x)
      if (p.RGBSurface().Pixel(x, y) == c) ++n;
  return n;
}

String ScreensDir() {
  const String dir = testsupport::ProgramFolder() + "/screens";
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TEST_F(WindowTest, RenderShowsTheLogsLinesInTheFirstPanel) {
  const String text = testsupport::ReadFile(testsupport::Fixture("import/user.csv"));
  ASSERT_TRUE(OpenLog(LogFormat::User, text, nullptr));
  Ref<File> log = Globe::Files(1);
  for (Int32 i = 2; i <= log->Items.Ubound(); ++i) log->Items(i)->Active = false;
  log->Items(2)->Active = true;
  log->Items(2)->Col = kLine;

  String error;
  Ref<Picture> pic = RenderMainWindow(1200, 400, &error);
  ASSERT_TRUE(pic != nil) << error;
  EXPECT_EQ(pic->Width(), 1200);
  EXPECT_EQ(pic->Height(), 400);
  // The first panel spans 20..(1200 - 258 - 2), from 76 down to 400 - 36.
  EXPECT_GT(CountColour(*pic, kLine, 20, 76, 940, 364), 50);
  EXPECT_EQ(CountColour(*pic, kLine, 0, 0, 20, 400), 0);
  // Right of the panel up to the item grid (at 954), whose swatch shows the colour.
  EXPECT_EQ(CountColour(*pic, kLine, 944, 0, 954, 400), 0);
  // The selection marker of the selected first panel, at its bottom left.
  EXPECT_EQ(pic->RGBSurface().Pixel(22, 364 - 3), RGB(255, 0, 0));
  EXPECT_TRUE(pic->Save(ScreensDir() + "/main-window-user-log.png"));

  // The render window is gone again; the next accessor call builds a new one.
  EXPECT_TRUE(OpenWindows().Empty());
}

TEST_F(WindowTest, RenderWithTheDemoLogAndAfterAddingAPanel) {
  // The shipped demo log, from the source tree.
  const String demo = testsupport::ReadFile(testsupport::Fixture("../../resources/files/Torvik Hesitation Test.csv"));
  ASSERT_FALSE(demo.empty());
  ASSERT_TRUE(OpenLog(LogFormat::User, demo, nullptr));
  String error;
  ASSERT_TRUE(RenderMainWindowPNG(ScreensDir() + "/main-window-demo.png", 970, 426, &error)) << error;

  auto w = Main();
  w->GraphAddItems();
  w->ListItems();
  w->AddGraph();
  w->SetFile(1);
  EXPECT_EQ(w->Title(), "Telvane: DemoFile.csv");
  Ref<Picture> shot = RenderMainWindow(970, 426, &error);
  ASSERT_TRUE(shot != nil) << error;
  // The render window hands the panels back to the main window.
  ASSERT_TRUE(w->GSel != nil);
  EXPECT_EQ(TheGraphHost().SelectedGraph(), w->GSel.get());
  w->Close();
}

TEST_F(WindowTest, RenderRefusesSizesOutsideTheWindowsLimits) {
  String error;
  EXPECT_TRUE(RenderMainWindow(10, 400, &error) == nil);
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(RenderMainWindowPNG("/nonexistent-folder/x.png", 970, 426, &error));
  EXPECT_FALSE(error.empty());
}

// A channel name of ten million characters is listed, named in the status
// line and the item editor's title and drawn, each only as far as a line can
// show; the texts the program holds stay whole.
TEST_F(WindowTest, AChannelNameOfMegabytesIsLaidOutOnlyAsFarAsItShows) {
  const String name = "Engine " + String(10 << 20, 'N');
  Globe::Files.Append(MakeLog("long.csv", {"RPM", name}));
  auto w = Main();
  w->ShowOpenedLogs();
  Testing::LongestTextLaidOut(true);
  w->ListItems();
  const Ref<DataGrid> grid = w->Grid();
  ASSERT_EQ(grid->Rows(), 2);
  grid->Selection()->Set(3, 2);
  ItemSet()->ShowMe(w->GSel->Items(3));
  ASSERT_TRUE(ContentPicture(*w) != nil);
  ASSERT_TRUE(ContentPicture(*ItemSet()) != nil);
  EXPECT_LE(Testing::LongestTextLaidOut(), 8192u);
  EXPECT_EQ(grid->CellText(3, 2), name);
  EXPECT_TRUE(BeginsWith(w->Stat()->Text(), name + "     Min: "));
  EXPECT_EQ(ItemSet()->Title(), "Edit: " + name);
  ItemSet()->Close();
}
