// The grid layer: structure, row objects, selection, styles, scrolling, and
// the user's clicks, double clicks and keys on a grid in a window.
#include <gtest/gtest.h>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtAccess.h"
#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace {

// A window with one grid (and a text field to take the focus elsewhere) and a
// menu item on Ctrl-Up Arrow.
class GridWin : public Window {
public:
  // The name must match the one given to AddControl in CreateControls, as the lookup goes by that
  // string.
  Ref<DataGrid> Grid() const { return ControlNamed<DataGrid>("Grid"); }
  Ref<TextField> Field() const { return ControlNamed<TextField>("Field"); }
  // Counts runs of the menu item's action, so that a test can tell whether Ctrl+Up went to the
  // menu or stayed with the grid.
  Int32 menuRuns = 0;
  std::function<void(DataGrid&)> configure;

protected:
  void Layout() override {
    Width(300);
    Height(260);
    auto bar = New<::MenuBar>();
    auto menu = New<MenuItem>("Template");
    auto up = New<MenuItem>("Move Item Up");
    up->Name("MItemUp");
    up->KeyboardShortcut("Ctrl-Up Arrow");
    up->Action = [this](MenuItem&) {
      ++menuRuns;
      return true;
    };
    menu->Append(up);
    bar->Append(menu);
    MenuBar(bar);
  }
  void CreateControls() override {
    auto g = New<DataGrid>();
    g->SetBounds(10, 10, 246, 200);
    // Held by its right and bottom edges in a 300 x 260 window, the grid keeps a gap of 300 - 10 -
    // 246 = 44 on the right and 260 - 10 - 200 = 50 below. The resize test at the end derives its
    // numbers from these, so a change of the bounds here changes what it expects.
    g->LockLeft(false);
    g->LockRight(true);
    g->LockBottom(true);
    g->Cols(3);
    AddControl("Grid", g);
    auto f = New<TextField>();
    f->SetBounds(10, 220, 100, 22);
    AddControl("Field", f);
  }
};

// Builds the window and fills its grid with "row 1", "row 2" and so on in column 3. The columns
// take 20 + 15 + 120 = 155 of the grid's 246 pixels, which leaves a strip to their right that
// belongs to no column; the double click test relies on it.
Ref<GridWin> OpenGridWin(Int32 rows) {
  auto w = New<GridWin>();
  w->Construct();
  auto g = w->Grid();
  g->Column(1)->Width(20);
  g->Column(1)->CellFactoryID(DataGrid::CheckBoxCells);
  g->Column(2)->Width(15);
  g->Column(3)->Width(120);
  g->Column(3)->Header()->Text("Name");
  for (Int32 i = 1; i <= rows; ++i) {
    // AppendRow puts its text into column 1, which holds the check boxes here, so it gets an empty
    // text and the name is set in column 3 afterwards.
    g->AppendRow("");
    g->CellText(3, i, "row " + std::to_string(i));
  }
  QWidget* top = qtaccess::Widget(*w);
  // The window has to be active before a control in it can hold the keyboard focus; the events are
  // run so that the activation has taken effect when the tests send clicks and keys.
  top->activateWindow();
  QApplication::setActiveWindow(top);
  QApplication::processEvents();
  return w;
}

QWidget* W(DataGrid& g) { return qtaccess::Widget(g); }

QPoint Centre(const Rect& r) { return QPoint(r.Left + r.Width / 2, r.Top + r.Height / 2); }

// Pending events are run first, so that the image reflects changes already queued; the widget is
// then rendered whole, whatever part of it was last repainted on the screen.
QImage Grab(DataGrid& g) {
  QApplication::processEvents();
  return W(g)->grab().toImage();
}

Color PixelAt(const QImage& img, QPoint p) { return qtaccess::FromQColor(img.pixelColor(p)); }

// The names from top to bottom, which makes the order of the rows comparable in one check.
std::vector<String> Column3(const DataGrid& g) {
  std::vector<String> out;
  for (Int32 y = 1; y <= g.Rows(); ++y) out.push_back(g.CellText(3, y));
  return out;
}

}  // namespace

TEST(DataGrid, RowsColumnsAndCellsCountFromOne) {
  auto g = New<DataGrid>();
  EXPECT_EQ(g->Cols(), 0);
  EXPECT_EQ(g->Rows(), 0);
  g->Cols(3);
  g->AppendRow("first");
  g->AppendRow("");
  g->CellText(2, 2, "b");
  EXPECT_EQ(g->Rows(), 2);
  EXPECT_EQ(g->CellText(1, 1), "first");
  EXPECT_EQ(g->Cell(2, 2)->Text(), "b");
  EXPECT_EQ(g->WritableCell(2, 2), g->Cell(2, 2));  // the cell object itself
  EXPECT_EQ(g->Column(3)->Width(), 60);             // DefaultColumnWidth 0: a fallback width

  g->Cols(2);  // rows lose the cells of the dropped column
  EXPECT_EQ(g->Row(1)->Count(), 2);
  g->Cols(4);
  EXPECT_EQ(g->Row(2)->Count(), 4);
  EXPECT_EQ(g->CellText(4, 2), "");
  g->Rows(5);
  EXPECT_EQ(g->CellText(1, 5), "");
  g->Rows(1);
  EXPECT_EQ(g->Rows(), 1);
  EXPECT_EQ(g->CellText(1, 1), "first");

  // The grid now has 4 columns and 1 row, so these calls try both sides of the limits: column 0
  // and 5, row 0 and 2. For InsertRow the position just after the last row, here 2, is still an
  // append, which is why the failing case uses 3.
  const std::vector<std::function<void()>> outside = {
      [&] { g->Cell(0, 1); },
      [&] { g->Cell(5, 1); },
      [&] { g->Cell(1, 0); },
      [&] { g->Cell(1, 2); },
      [&] { g->Column(0); },
      [&] { g->Column(5); },
      [&] { g->Row(2); },
      [&] { g->RemoveRow(2); },
      [&] { g->InsertRow(3, g->Row(1)); },
      [&] { g->InsertRow(0, New<DataGridRow>()); },
      [&] { g->Selection()->Set(1, 2); },
  };
  for (size_t i = 0; i < outside.size(); ++i) EXPECT_THROW(outside[i](), OutOfBoundsException) << "case " << i;
  // Position 1 is valid here, so the exception can come from the nil row alone.
  EXPECT_THROW(g->InsertRow(1, nil), NilObjectException);
  g->Rows(0);
  EXPECT_EQ(g->Rows(), 0);
}

// Text, check mark and style belong to the row object and its cells, not to a position in the
// grid: a row taken out and put back elsewhere brings them along.
TEST(DataGrid, RowObjectsMoveWithTheirCells) {
  auto g = New<DataGrid>();
  g->Cols(3);
  for (const char* name : {"a", "b", "c"}) {
    g->AppendRow("");
    g->CellText(3, g->Rows(), name);
  }
  g->Cell(1, 2)->Checked(true);
  // A separate style object made from the cell's current one; its identity is compared after the
  // move, which shows that the cell still refers to the same object and not to an equal copy.
  auto style = New<DataGridStyle>(g->Cell(2, 2)->Style());
  g->Cell(2, 2)->Style(style);

  // The reference keeps the row and its cells alive between RemoveRow and InsertRow, while the
  // grid no longer holds it.
  auto row = g->Row(2);
  g->RemoveRow(2);
  EXPECT_EQ(Column3(*g), (std::vector<String>{"a", "c"}));
  g->InsertRow(1, row);
  EXPECT_EQ(Column3(*g), (std::vector<String>{"b", "a", "c"}));
  EXPECT_TRUE(g->Cell(1, 1)->Checked());
  EXPECT_EQ(g->Cell(2, 1)->Style(), style);
  g->InsertRow(3, g->Row(1));  // a row of the grid is taken out first: 3 is the end
  EXPECT_EQ(Column3(*g), (std::vector<String>{"a", "c", "b"}));
}

// The steps run in order on one grid, each starting from the state that the previous one left, so
// a step can't be moved or dropped alone. The field changes is the running total of events, not
// the count for that step.
TEST(DataGrid, SelectionShiftsWithRowsAndRaisesItsChanges) {
  auto g = New<DataGrid>();
  g->Cols(3);
  g->Rows(4);
  Int32 changes = 0;
  g->SelectionChanged = [&](DataGrid&) { ++changes; };
  auto sel = g->Selection();
  struct Step {
    const char* what;
    std::function<void()> run;
    Int32 first, changes;
  };
  // Example: with row 3 selected, removing row 1 moves the selection to row 2 and counts as a
  // change, since the row number differs. Removing row 3 then lies below the selection, so both
  // the number and the total stay as they are.
  const Step steps[] = {
      {"nothing selected", [] {}, 0, 0},
      {"Set", [&] { sel->Set(3, 3); }, 3, 1},
      {"Set the same cell", [&] { sel->Set(3, 3); }, 3, 1},
      {"remove a row above", [&] { g->RemoveRow(1); }, 2, 2},
      {"remove a row below", [&] { g->RemoveRow(3); }, 2, 2},
      {"insert above", [&] { g->InsertRow(1, New<DataGridRow>()); }, 3, 3},
      {"remove the selected row", [&] { g->RemoveRow(3); }, 0, 4},
      {"Set again", [&] { sel->Set(1, 2); }, 2, 5},
      {"Rows 0", [&] { g->Rows(0); }, 0, 6},
      {"Rows 0 again", [&] { g->Rows(0); }, 0, 6},
  };
  for (const Step& s : steps) {
    s.run();
    EXPECT_EQ(sel->FirstSelectedRow(), s.first) << s.what;
    EXPECT_EQ(changes, s.changes) << s.what;
  }
}

TEST(DataGrid, ScrollPositionIsClampedToTheRows) {
  auto w = OpenGridWin(50);
  auto g = w->Grid();
  // 50 rows of 16 under an 18-pixel header in a 200-high grid.
  const Int32 vmax = 50 * 16 - (200 - 18);
  // At 100, row 1 would start at 18 - 100 = -82 and end above the header, so its bounds are empty.
  // Row 8 starts at 18 + 112 - 100 = 30 and is on view.
  g->VScrollValue(100);
  EXPECT_EQ(g->VScrollValue(), 100);
  EXPECT_EQ(g->CellBounds(3, 1), Rect{});  // scrolled out of view
  EXPECT_EQ(g->CellBounds(3, 8).Top, 18 + 7 * 16 - 100);
  // The largest offset is 800 - 182 = 618, at which the last row ends at the grid's bottom edge.
  g->VScrollValue(1000000);
  EXPECT_EQ(g->VScrollValue(), vmax);
  g->VScrollValue(-5);
  EXPECT_EQ(g->VScrollValue(), 0);

  g->VScrollValue(100);
  g->LockDrawing(true);
  // Refilling a grid without losing the place: the offset is read before Rows(0) resets it, and
  // set again after the rows are back. Set earlier, it would be clamped to the rows present at
  // that moment.
  const Int32 kept = g->VScrollValue();
  g->Rows(0);
  EXPECT_EQ(g->VScrollValue(), 0);
  for (Int32 i = 1; i <= 50; ++i) g->AppendRow("");
  g->VScrollValue(kept);
  g->LockDrawing(false);
  EXPECT_EQ(g->VScrollValue(), 100);
}

TEST(DataGrid, DrawsRowColoursSelectionSwatchesAndCheckBoxes) {
  auto w = OpenGridWin(3);
  auto g = w->Grid();
  g->CellOddColor(HexColor(0xFFFFFF));
  g->CellEvenColor(HexColor(0xDEDEDE));
  g->SelectionColor(HexColor(0x2FE1EB));
  g->Cell(1, 1)->Checked(true);
  g->Selection()->Set(3, 3);

  // The cell gets a style object of its own before the colour is set; the cells above and below it
  // in the same column are checked to keep their white.
  auto cell = g->Cell(2, 2);
  cell->Style(New<DataGridStyle>(cell->Style()));
  cell->Style()->BackColor(RGB(200, 10, 30));
  QImage img = Grab(*g);
  EXPECT_EQ(PixelAt(img, Centre(g->CellBounds(2, 2))), HexColor(0xDEDEDE)) << "not drawn before Mutate";
  cell->Style()->Mutate();
  img = Grab(*g);
  EXPECT_EQ(PixelAt(img, Centre(g->CellBounds(2, 2))), RGB(200, 10, 30));
  EXPECT_EQ(PixelAt(img, Centre(g->CellBounds(2, 1))), HexColor(0xFFFFFF));
  EXPECT_EQ(PixelAt(img, Centre(g->CellBounds(2, 3))), HexColor(0xFFFFFF));
  // Sampled near the cell's top right corner, away from the short text at its left. Column 2 of
  // the same row was just found white, so the selection colours the selected cell and not the
  // whole row.
  const Rect sel = g->CellBounds(3, 3);
  EXPECT_EQ(PixelAt(img, QPoint(sel.Left + sel.Width - 4, sel.Top + 4)), HexColor(0x2FE1EB));

  // A ticked box shows dark pixels at its centre, an empty one none.
  auto dark = [&](Int32 row) {
    // Looks at the 7 x 7 pixels around the cell's centre, which keeps the box's outline out of the
    // count as long as the box is larger than that.
    const QPoint c = Centre(g->CellBounds(1, row));
    Int32 n = 0;
    for (int dx = -3; dx <= 3; ++dx)
      for (int dy = -3; dy <= 3; ++dy)
        if (img.pixelColor(c + QPoint(dx, dy)).lightness() < 100) ++n;
    return n;
  };
  EXPECT_GT(dark(1), 3);
  EXPECT_EQ(dark(2), 0);
}

// A name of megabytes is elided in its cell as far as it can show: the cell
// looks as with a shorter name that still overruns it, and keeps its text.
TEST(DataGrid, AnOverlongCellTextIsLaidOutOnlyAsFarAsItShows) {
  auto w = OpenGridWin(2);
  auto g = w->Grid();
  // The two texts stand in an odd and an even row; with equal row colours their images can differ
  // by the text alone.
  g->CellOddColor(HexColor(0xFFFFFF));
  g->CellEvenColor(HexColor(0xFFFFFF));
  // 10 << 20 is 10,485,760 characters after the prefix. The other row takes the first 1000 of
  // them, still far more than a column of 120 pixels can show.
  const String huge = "Engine " + String(10 << 20, 'N');
  g->CellText(3, 1, huge);
  g->CellText(3, 2, huge.substr(0, 1000));
  qtaccess::LongestQStringForTesting(true);
  const QImage img = Grab(*g);
  EXPECT_LE(qtaccess::LongestQStringForTesting(), qtaccess::kShownChars);
  const Rect a = g->CellBounds(3, 1), b = g->CellBounds(3, 2);
  EXPECT_EQ(img.copy(a.Left, a.Top, a.Width, a.Height - 1), img.copy(b.Left, b.Top, b.Width, b.Height - 1));
  EXPECT_EQ(g->CellText(3, 1), huge);
}

namespace {
// The areas that a widget and its children repaint.
struct PaintLog : QObject {
  std::vector<std::pair<QObject*, QRect>> painted;
  // Returning false lets the event go on to the widget; true would swallow it and the widget would
  // not be painted. The cast holds because the type was checked first.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted.push_back({o, static_cast<QPaintEvent*>(e)->rect()});
    return false;
  }
};
}  // namespace

TEST(DataGrid, ALockedBatchOfCellChangesRedrawsOnlyTheChangedCellsOnView) {
  auto w = OpenGridWin(30);
  auto g = w->Grid();
  QWidget* grid = W(*g);
  // 30 rows of 16 need 480 pixels and 182 are available, so the scroll bar shows. It is watched
  // too, since a needless repaint of it should fail the test.
  auto* vbar = grid->findChild<QScrollBar*>();
  ASSERT_TRUE(vbar && vbar->isVisible());
  PaintLog log;
  grid->installEventFilter(&log);
  vbar->installEventFilter(&log);
  QApplication::processEvents();

  auto batch = [&](const std::function<void()>& changes) {
    // Repaints still waiting from earlier steps are delivered before the log is cleared, or they
    // would be counted for this batch. The second run, after the unlocking, delivers those that
    // the changes asked for.
    QApplication::processEvents();
    log.painted.clear();
    g->LockDrawing(true);
    changes();
    g->LockDrawing(false);
    QApplication::processEvents();
  };
  // New text in one cell on view, the same text in another, new text in a
  // row scrolled out of view: only the first is drawn again.
  batch([&] {
    g->CellText(3, 2, "changed");
    g->CellText(3, 3, "row 3");
    g->CellText(3, 25, "out of view");
  });
  const Rect cell = g->CellBounds(3, 2);
  // One entry in all means that neither the scroll bar nor another part of the grid was repainted.
  ASSERT_EQ(log.painted.size(), 1u);
  EXPECT_EQ(log.painted[0].first, grid);
  EXPECT_EQ(log.painted[0].second, QRect(cell.Left, cell.Top, cell.Width, cell.Height));
  // What shows is what a full drawing shows.
  const QImage shown = grid->screen()->grabWindow(grid->window()->winId()).toImage();
  // Rendered afresh in full, to compare with the screen image, which holds what the partial
  // repaint left.
  const QImage whole = Grab(*g);
  // The screen image covers the whole window, so the grid's corner is needed in window coordinates
  // to cut the grid out of it.
  const QPoint at = grid->mapTo(grid->window(), QPoint(0, 0));
  // Images of different pixel formats don't compare equal even when they look the same, hence the
  // conversion.
  EXPECT_TRUE(shown.copy(QRect(at, whole.size())) == whole.convertToFormat(shown.format()));
  EXPECT_EQ(g->CellText(3, 25), "out of view");

  batch([&] { g->CellText(3, 2, "changed"); });
  EXPECT_TRUE(log.painted.empty()) << "nothing changed";

  // A change beyond the cells draws the whole grid, as before.
  batch([&] {
    g->CellText(3, 4, "four");
    g->Cols(3);
    g->Column(2)->Width(30);
  });
  ASSERT_FALSE(log.painted.empty());
  EXPECT_EQ(log.painted[0].second, grid->rect());
  batch([&] { g->Column(3)->Header()->Text("Named"); });
  ASSERT_FALSE(log.painted.empty());
  EXPECT_EQ(log.painted[0].second, grid->rect());
}

TEST(DataGrid, ClicksToggleCheckBoxesOrSelectCells) {
  auto w = OpenGridWin(3);
  auto g = w->Grid();
  std::vector<std::vector<Int32>> actions;
  Int32 selections = 0;
  g->CellAction = [&](DataGrid&, Ref<DataGridCell> cell, Int32 x, Int32 y, Int32, Int32) {
    // The check state is noted during the call, as a later click changes the same cell object.
    actions.push_back({x, y, cell->Checked() ? 1 : 0});
  };
  g->SelectionChanged = [&](DataGrid&) { ++selections; };

  QTest::mouseClick(W(*g), Qt::LeftButton, {}, Centre(g->CellBounds(1, 2)));
  EXPECT_EQ(actions, (std::vector<std::vector<Int32>>{{1, 2, 1}}));  // the new state is in the cell
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 0);
  EXPECT_TRUE(g->HasFocus());
  // The second click clears the box again and raises CellAction once more, which makes the two
  // actions counted below; the click in column 3 adds none.
  QTest::mouseClick(W(*g), Qt::LeftButton, {}, Centre(g->CellBounds(1, 2)));
  EXPECT_FALSE(g->Cell(1, 2)->Checked());
  QTest::mouseClick(W(*g), Qt::LeftButton, {}, Centre(g->CellBounds(3, 3)));
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 3);
  EXPECT_EQ(selections, 1);
  QTest::mouseClick(W(*g), Qt::LeftButton, {}, Centre(g->CellBounds(3, 0)));  // the header selects nothing
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 3);
}

TEST(DataGrid, DoubleClicksReportTheCellHeaderOrNone) {
  auto w = OpenGridWin(3);
  auto g = w->Grid();
  std::vector<std::pair<Int32, Int32>> got;
  g->CellDblClick = [&](DataGrid&, Int32 x, Int32 y, Int32, Int32) { got.push_back({x, y}); };
  const Rect row2 = g->CellBounds(3, 2), header = g->CellBounds(3, 0);
  // The rows end at 18 + 3 * 16 = 66 and the columns at 155, so y = 190 hits no row and x = 230 no
  // column. Either is reported as -1, while the header is row 0.
  const QPoint points[] = {Centre(row2), Centre(header), QPoint(Centre(row2).x(), 190), QPoint(230, Centre(row2).y())};
  for (QPoint p : points) QTest::mouseDClick(W(*g), Qt::LeftButton, {}, p);
  EXPECT_EQ(got, (std::vector<std::pair<Int32, Int32>>{{3, 2}, {3, 0}, {3, -1}, {-1, 2}}));
}

TEST(DataGrid, AKeyReachesKeyDownOnceAndPlainArrowsMoveTheSelection) {
  auto w = OpenGridWin(3);
  auto g = w->Grid();
  std::vector<std::pair<Int32, Int32>> keys;
  bool handled = false;
  // The handler reads handled through a reference, so setting it later in the test changes the
  // answer for the keys that follow.
  g->KeyDown = [&](DataGrid&, Int32 charCode, Int32, Int32 mods) {
    keys.push_back({charCode, mods});
    return handled;
  };
  g->SetFocus();
  g->Selection()->Set(3, 2);

  QTest::keyClick(W(*g), Qt::Key_Down);
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 3);
  QTest::keyClick(W(*g), Qt::Key_Up, Qt::ControlModifier);  // the grid's key, not the menu's
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 3);         // Control: no own handling
  EXPECT_EQ(w->menuRuns, 0);
  QTest::keyClick(W(*g), Qt::Key_Backspace);
  QTest::keyClick(W(*g), Qt::Key_V, Qt::ControlModifier);
  handled = true;
  QTest::keyClick(W(*g), Qt::Key_Up);
  EXPECT_EQ(g->Selection()->FirstSelectedRow(), 3);  // handled: the grid leaves it
  // Five key presses and five entries: none was lost or reported twice, including those that the
  // grid also acted on. The arrows come as 31 for down and 30 for up, and Ctrl+V as a lower case v
  // with the modifier.
  EXPECT_EQ(keys, (std::vector<std::pair<Int32, Int32>>{
                      {31, 0}, {30, DataGrid::ControlModifier}, {8, 0}, {'v', DataGrid::ControlModifier}, {30, 0}}));

  // Elsewhere in the window Ctrl+Up is the menu item's.
  w->Field()->SetFocus();
  QTest::keyClick(qtaccess::Widget(*w->Field()), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(w->menuRuns, 1);
  EXPECT_EQ(keys.size(), 5u);
}

TEST(DataGrid, FollowsItsAnchorsInAResizedWindow) {
  auto w = OpenGridWin(0);
  w->Width(400);
  w->Height(300);
  auto g = w->Grid();
  // The gaps of 44 and 50 are kept: left is 400 - 44 - 246 = 110 and height is 300 - 50 - 10 =
  // 240. The width and the top stay the same.
  EXPECT_EQ((std::vector<Int32>{g->Left(), g->Top(), g->Width(), g->Height()}),
            (std::vector<Int32>{110, 10, 246, 240}));
  // The Qt widget is checked as well, since the control's own numbers could be right without the
  // widget having moved.
  EXPECT_EQ(W(*g)->geometry(), QRect(110, 10, 246, 240));
}
