// The item grid, the item editor and the histogram table used as a user uses
// them, drawn to PNG files beside the test program (screens/) to look at.
#include "tests/itemgrid/ItemGridFixture.h"

#include "commands/OpenLog.h"
#include "platform/desktop/Responder.h"
#include "tests/support/TempHome.h"
#include "window/HistTable.h"
#include "window/ItemSet.h"

#include <filesystem>

using namespace itemgrid;

namespace {

String ScreensDir() {
  const String dir = testsupport::ProgramFolder() + "/screens";
  std::filesystem::create_directories(dir);
  return dir;
}

void Save(Window& win, const String& name) {
  Testing::RunPendingEvents();
  EXPECT_TRUE(Testing::Grab(win)->Save(ScreensDir() + "/" + name));
}

}  // namespace

TEST_F(ItemGridTest, ScreensOfTheGridTheEditorAndTheHistogramTable) {
  const String demo = testsupport::ReadFile(testsupport::Fixture("../../resources/files/Torvik Hesitation Test.csv"));
  ASSERT_TRUE(OpenLog(LogFormat::User, demo, nullptr));
  w->GraphAddItems();
  w->ListItems();
  w->Redraw();

  // Hide the second row's item, select the third row's name.
  Testing::MouseClick(Grid(), Testing::LeftButton, {}, CellCentre(1, 2));
  Testing::MouseClick(Grid(), Testing::LeftButton, {}, CellCentre(3, 3));
  EXPECT_FALSE(w->G(1)->Items(3)->Active);
  EXPECT_EQ(w->Stat()->Text().rfind(w->G(1)->Items(4)->Name + "     Min: ", 0), 0u);
  Save(*w, "item-grid.png");

  // Edit the third row's item: a new colour and a range.
  Testing::MouseDoubleClick(Grid(), Testing::LeftButton, {}, CellCentre(3, 3));
  auto editor = ItemSet();
  ASSERT_TRUE(editor->My == w->G(1)->Items(4));
  Responder::AnswerColor(RGB(255, 40, 200));
  Testing::MouseClick(*editor->C(), Testing::LeftButton, {}, {12, 12});
  editor->min()->Text("0");
  editor->max()->Text("150");
  Save(*editor, "item-editor.png");
  Testing::MouseClick(*editor->PushButton1(), Testing::LeftButton);
  EXPECT_TRUE(editor->IsClosed());
  EXPECT_EQ(w->G(1)->Items(4)->Col, RGB(255, 40, 200));
  Save(*w, "item-grid-after-save.png");

  auto table = HistTable();
  table->Show();
  table->Grid()->SetFocus();
  for (const char* text :
       {"1000\t2000\t3000\t4000\t5000", "20\t40\t60\t80", "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n13\t14\t15\t16"}) {
    Responder::SetClipboardText(text);
    Testing::KeyClick(*table->Grid(), Testing::Key_V, Testing::ControlModifier);
  }
  EXPECT_EQ(table->Grid()->CellText(2, 2), "13");
  Save(*table, "hist-table.png");
}
