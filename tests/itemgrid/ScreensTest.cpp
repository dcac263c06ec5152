// The item grid, the item editor and the histogram table used as a user uses
// them, drawn to PNG files beside the test program (screens/) to look at.
#include "tests/itemgrid/ItemGridFixture.h"

#include "commands/OpenLog.h"
#include "platform/desktop/Responder.h"
#include "tests/support/TempHome.h"
#include "window/HistTable.h"
#include "window/ItemSet.h"

#include <QCoreApplication>
#include <filesystem>

using namespace itemgrid;

namespace {

String ScreensDir() {
  const String dir = QCoreApplication::applicationDirPath().toStdString() + "/screens";
  std::filesystem::create_directories(dir);
  return dir;
}

void Save(Window& win, const String& name) {
  QApplication::processEvents();
  EXPECT_TRUE(qtaccess::Widget(win)->grab().save(qtaccess::ToQString(ScreensDir() + "/" + name)));
}

}  // namespace

TEST_F(ItemGridTest, ScreensOfTheGridTheEditorAndTheHistogramTable) {
  const String demo = testsupport::ReadFile(testsupport::Fixture("../../resources/files/Torvik Hesitation Test.csv"));
  ASSERT_TRUE(OpenLog(LogFormat::User, demo, nullptr));
  w->GraphAddItems();
  w->ListItems();
  w->Redraw();

  // Hide the second row's item, select the third row's name.
  QTest::mouseClick(GridWidget(), Qt::LeftButton, {}, CellCentre(1, 2));
  QTest::mouseClick(GridWidget(), Qt::LeftButton, {}, CellCentre(3, 3));
  EXPECT_FALSE(w->G(1)->Items(3)->Active);
  EXPECT_EQ(w->Stat()->Text().rfind(w->G(1)->Items(4)->Name + "     Min: ", 0), 0u);
  Save(*w, "item-grid.png");

  // Edit the third row's item: a new colour and a range.
  QTest::mouseDClick(GridWidget(), Qt::LeftButton, {}, CellCentre(3, 3));
  auto editor = ItemSet();
  ASSERT_TRUE(editor->My == w->G(1)->Items(4));
  Responder::AnswerColor(RGB(255, 40, 200));
  QTest::mouseClick(qtaccess::Widget(*editor->C()), Qt::LeftButton, {}, QPoint(12, 12));
  editor->min()->Text("0");
  editor->max()->Text("150");
  Save(*editor, "item-editor.png");
  QTest::mouseClick(qtaccess::Widget(*editor->PushButton1()), Qt::LeftButton);
  EXPECT_TRUE(editor->IsClosed());
  EXPECT_EQ(w->G(1)->Items(4)->Col, RGB(255, 40, 200));
  Save(*w, "item-grid-after-save.png");

  auto table = HistTable();
  table->Show();
  table->Grid()->SetFocus();
  for (const char* text :
       {"1000\t2000\t3000\t4000\t5000", "20\t40\t60\t80", "1\t2\t3\t4\n5\t6\t7\t8\n9\t10\t11\t12\n13\t14\t15\t16"}) {
    Responder::SetClipboardText(text);
    QTest::keyClick(qtaccess::Widget(*table->Grid()), Qt::Key_V, Qt::ControlModifier);
  }
  EXPECT_EQ(table->Grid()->CellText(2, 2), "13");
  Save(*table, "hist-table.png");
}
