// The main window's item grid: refilling, check boxes, double clicks, the
// keys that move and remove items, showing or hiding all, and the status line.
#include "tests/itemgrid/ItemGridFixture.h"

#include "platform/desktop/Menu.h"
#include "platform/desktop/Responder.h"
#include "window/ItemSet.h"

using namespace itemgrid;
using S = std::vector<String>;

TEST_F(ItemGridTest, ColumnsAreSetUpWhenTheGridOpens) {
  const S headers = {"On", "C", "Name", "Value"};
  // The 35 is the two narrow columns, 20 + 15. The remaining 211 gives 137.15 and 73.85, cut to
  // 137 and 73.
  const std::vector<Int32> widths = {20, 15, 137, 73};  // (246 - 35) x 0.65 and x 0.35, cut
  for (Int32 x = 1; x <= 4; ++x) {
    EXPECT_EQ(Grid().Column(x)->Header()->Text(), headers[x - 1]);
    EXPECT_EQ(Grid().Column(x)->Width(), widths[x - 1]);
  }
  EXPECT_EQ(Grid().Column(1)->CellFactoryID(), DataGrid::CheckBoxCells);
  EXPECT_EQ(Grid().Rows(), 0);
}

TEST_F(ItemGridTest, ListItemsShowsTheSelectedPanelsItemsFromItemTwo) {
  w->G(1)->Items = PanelItems({"Alpha", "Beta", "Gamma"});
  // Item 3 is Beta and appears in row 2, because item 1, the time, is not listed: row r shows item
  // r + 1.
  w->G(1)->Items(3)->Active = false;
  // With no panel selected yet, ListItems itself must choose G(1).
  ASSERT_TRUE(w->GSel == nil);
  w->ListItems();
  EXPECT_TRUE(w->GSel == w->G(1));
  EXPECT_EQ(GridNames(Grid()), (S{"Alpha", "Beta", "Gamma"}));
  const Boolean ticks[] = {true, false, true};
  for (Int32 r = 1; r <= 3; ++r) {
    EXPECT_EQ(Grid().Cell(1, r)->Checked(), ticks[r - 1]) << r;
    EXPECT_EQ(Grid().Cell(2, r)->Style()->AppliedBackColor(), w->G(1)->Items(r + 1)->Col) << r;
    EXPECT_EQ(Grid().CellText(2, r), "");
  }
  // The swatch as the user sees it.
  Testing::RunPendingEvents();
  const Ref<Picture> img = Testing::Grab(Grid());
  // Row 2 is Beta, second of the names, so its swatch is RGB(80, 90, 160).
  EXPECT_EQ(img->RGBSurface().Pixel(CellCentre(2, 2).X, CellCentre(2, 2).Y), w->G(1)->Items(3)->Col);

  // The value column is empty after a refill; the selection goes.
  Grid().CellText(4, 1, "12.5");
  Grid().Selection()->Set(3, 2);
  w->ListItems();
  EXPECT_EQ(Grid().CellText(4, 1), "");
  EXPECT_EQ(Grid().Selection()->FirstSelectedRow(), 0);
  // A refill must release the drawing lock it takes.
  EXPECT_FALSE(Grid().LockDrawing());

  // The hidden panel G(0) hands the selection on to G(1).
  w->GSel = w->G(0);
  w->ListItems();
  EXPECT_TRUE(w->GSel == w->G(1));
  EXPECT_EQ(Grid().Rows(), 3);
}

TEST_F(ItemGridTest, ARefillKeepsTheScrollPosition) {
  std::vector<String> many;
  // Sixty rows are taller than the grid, so a scroll value of 200 can be reached and kept.
  for (Int32 i = 1; i <= 60; ++i) many.push_back("Item " + std::to_string(i));
  Fill(many);
  Grid().VScrollValue(200);
  w->ListItems();
  EXPECT_EQ(Grid().VScrollValue(), 200);
  Fill({"Alpha"});  // fewer rows: as far as they reach
  EXPECT_EQ(Grid().VScrollValue(), 0);
}

namespace {
struct KeyCase {
  const char* what;
  // A grid row counted from 1, or 0 for no selection; the same holds for selectedAfter.
  Int32 selected;
  Testing::Modifiers mods;
  Testing::Key key;
  // The names expected after the key, without Time.
  S items;
  Int32 selectedAfter;
};
}  // namespace

// A moved item takes the selection along: Ctrl+Up on row 2 leaves row 1 selected. A removal clears
// the selection, and a move past either end changes nothing.
TEST_F(ItemGridTest, KeysMoveOrRemoveTheSelectedItem) {
  const Testing::Modifiers ctrl = Testing::ControlModifier, none = Testing::NoModifier;
  const KeyCase cases[] = {
      {"Ctrl+Up from row 2", 2, ctrl, Testing::Key_Up, {"Beta", "Alpha", "Gamma"}, 1},
      {"Ctrl+Down from row 1", 1, ctrl, Testing::Key_Down, {"Beta", "Alpha", "Gamma"}, 2},
      {"Ctrl+Down from row 2", 2, ctrl, Testing::Key_Down, {"Alpha", "Gamma", "Beta"}, 3},
      {"Ctrl+Up from the first row", 1, ctrl, Testing::Key_Up, {"Alpha", "Beta", "Gamma"}, 1},
      {"Ctrl+Down from the last row", 3, ctrl, Testing::Key_Down, {"Alpha", "Beta", "Gamma"}, 3},
      {"Ctrl+Up with nothing selected", 0, ctrl, Testing::Key_Up, {"Alpha", "Beta", "Gamma"}, 0},
      {"Up without Control: the grid moves its selection", 2, none, Testing::Key_Up, {"Alpha", "Beta", "Gamma"}, 1},
      {"Backspace on row 2", 2, none, Testing::Key_Backspace, {"Alpha", "Gamma"}, 0},
      {"Ctrl+Backspace", 2, ctrl, Testing::Key_Backspace, {"Alpha", "Beta", "Gamma"}, 2},
      {"Backspace with nothing selected", 0, none, Testing::Key_Backspace, {"Alpha", "Beta", "Gamma"}, 0},
      {"another key", 2, none, Testing::Key_A, {"Alpha", "Beta", "Gamma"}, 2},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilling restores the three names and drops the selection, so no case depends on the one
    // before it.
    Fill({"Alpha", "Beta", "Gamma"});
    Grid().SetFocus();
    if (c.selected > 0) Grid().Selection()->Set(3, c.selected);
    Testing::KeyClick(Grid(), c.key, c.mods);
    // Time must remain item 1. Ctrl+Up on the first row would otherwise swap Alpha with it,
    // although the grid does not show it.
    S expected = {"Time"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(Names(*w->G(1)), expected);
    EXPECT_EQ(GridNames(Grid()), c.items);  // row r still shows item r + 1
    EXPECT_EQ(Grid().Selection()->FirstSelectedRow(), c.selectedAfter);
    EXPECT_FALSE(Grid().LockDrawing());
  }
}

TEST_F(ItemGridTest, BackspaceDropsOnlyTheSelectedPanelsCopy) {
  auto log = New<File>();
  log->Items = PanelItems({"Alpha", "Beta"});
  Globe::Files.Append(log);
  Fill({"Alpha", "Beta"});
  w->AddGraph();  // G(2) copies G(1)'s items
  ASSERT_EQ(Names(*w->G(2)), (S{"Time", "Alpha", "Beta"}));
  // Row 2 is Beta. Adding a graph has left G(1) selected, so Backspace works on G(1).
  Grid().Selection()->Set(3, 2);
  Grid().SetFocus();
  Testing::KeyClick(Grid(), Testing::Key_Backspace);
  EXPECT_EQ(Names(*w->G(1)), (S{"Time", "Alpha"}));
  EXPECT_EQ(Names(*w->G(2)), (S{"Time", "Alpha", "Beta"}));
  // The log's own list is separate from the panels' lists, so Beta is still in it.
  EXPECT_EQ(log->Items(3)->Name, "Beta");
}

TEST_F(ItemGridTest, CtrlUpMovesAnItemOnceWhicheverRouteTakesIt) {
  // The menu command's handler, as the menu commands call it.
  Ref<MenuItem> up = w->MenuEntry("MItemUp");
  ASSERT_TRUE(up);
  // Kept so that the end of the test can put it back.
  const String shortcut = up->KeyboardShortcut();
  Int32 menuRuns = 0;
  up->KeyboardShortcut("Ctrl-Up Arrow");
  // The action refers to this test's local counter and must be removed before the test ends.
  up->Action = [&](MenuItem&) {
    ++menuRuns;
    w->GridCode(KeyCode::Up);
    return true;
  };
  Fill({"Alpha", "Beta", "Gamma"});

  // In the grid the key is the grid's.
  Grid().SetFocus();
  Grid().Selection()->Set(3, 3);
  Testing::KeyClick(Grid(), Testing::Key_Up, Testing::ControlModifier);
  // Gamma rises one row, from 3 to 2. Had the menu acted on the same key press too, it would stand
  // in row 1.
  EXPECT_EQ(GridNames(Grid()), (S{"Alpha", "Gamma", "Beta"}));
  EXPECT_EQ(menuRuns, 0);

  // With a graph panel in front the menu's shortcut takes it.
  w->G(1)->SetFocus();
  // The selection followed Gamma to row 2, so this second move brings it to row 1.
  Testing::KeyClick(*w->G(1), Testing::Key_Up, Testing::ControlModifier);
  EXPECT_EQ(menuRuns, 1);
  EXPECT_EQ(GridNames(Grid()), (S{"Gamma", "Alpha", "Beta"}));
  EXPECT_EQ(Names(*w->G(1)), (S{"Time", "Gamma", "Alpha", "Beta"}));

  // Chosen with Control up, the command moves nothing.
  Grid().Selection()->Set(3, 3);
  // The command looks at whether Control was down at the last key event. The press before this one
  // held it, so a plain key has to come in between.
  Testing::KeyClick(Grid(), Testing::Key_A);  // a key event with no modifier
  up->Invoke();
  // Had the command acted, Beta in row 3 would have moved above Alpha.
  EXPECT_EQ(GridNames(Grid()), (S{"Gamma", "Alpha", "Beta"}));

  up->Action = nullptr;
  up->KeyboardShortcut(shortcut);
}

TEST_F(ItemGridTest, ACheckBoxShowsOrHidesEverySameNamedItemOfThePanel) {
  w->AddGraph();
  // Alpha stands twice on the panel, as items 2 and 4, with Beta between them as item 3.
  Fill({"Alpha", "Beta", "Alpha"});
  w->G(2)->Items = PanelItems({"Alpha"});
  Int32 builds = 0;
  const auto savedMaker = Graph::ChartMaker;
  // Counts the charts built and still builds each one through the saved maker.
  Graph::ChartMaker = [&](Int32 width, Int32 height) {
    ++builds;
    return savedMaker(width, height);
  };
  Testing::MouseClick(Grid(), Testing::LeftButton, {}, CellCentre(1, 1));
  // Put back at once: the replacement refers to local variables, and later drawing must not be
  // counted.
  Graph::ChartMaker = savedMaker;
  EXPECT_FALSE(Grid().Cell(1, 1)->Checked());
  EXPECT_FALSE(w->G(1)->Items(2)->Active);
  EXPECT_TRUE(w->G(1)->Items(3)->Active);
  EXPECT_FALSE(w->G(1)->Items(4)->Active);
  // The Alpha of the other panel is left alone; the change stays within the selected panel.
  EXPECT_TRUE(w->G(2)->Items(2)->Active);
  EXPECT_EQ(builds, 1);  // the selected panel, at once
  EXPECT_TRUE(Grid().Cell(1, 3)->Checked()) << "the other row's box is not refilled";
}

TEST_F(ItemGridTest, ADoubleClickOnARowOpensTheEditorOnItsItem) {
  Fill({"Alpha", "Beta", "Gamma"});
  // Counts the open item editors among the program's windows, which opens none itself.
  auto editors = [] {
    Int32 n = 0;
    for (const auto& win : OpenWindows())
      if (As<class ItemSet>(win)) ++n;
    return n;
  };
  // Row 0 is the header, and y = 300 lies below the three filled rows; neither has an item to
  // edit.
  const Testing::Point header = CellCentre(3, 0), below{CellCentre(3, 3).X, 300};
  for (Testing::Point p : {header, below}) Testing::MouseDoubleClick(Grid(), Testing::LeftButton, {}, p);
  EXPECT_EQ(editors(), 0);
  // A double click on a filled row needs a selected panel as well.
  w->GSel = nil;
  Testing::MouseDoubleClick(Grid(), Testing::LeftButton, {}, CellCentre(3, 2));
  EXPECT_EQ(editors(), 0);

  w->GSel = w->G(1);
  // Column 4 shows that the click need not hit the name. Row 2 leads to item 3, Beta.
  Testing::MouseDoubleClick(Grid(), Testing::LeftButton, {}, CellCentre(4, 2));
  ASSERT_EQ(editors(), 1);
  auto editor = ItemSet();
  EXPECT_TRUE(editor->My == w->G(1)->Items(3));
  EXPECT_EQ(editor->Title(), "Edit: Beta");
  // Closed here so that the editor does not stay open for later tests.
  editor->Close();
}

TEST_F(ItemGridTest, DisableAllAndEnableAllIncludeTheTimeChannelCopy) {
  Fill({"Alpha", "Beta"});
  w->BevelButton1()->Push();
  // Starts at item 1, the time, which has no row in the grid; the row checks therefore run to 2
  // where the items run to 3.
  for (Int32 i = 1; i <= 3; ++i) EXPECT_FALSE(w->G(1)->Items(i)->Active) << i;
  for (Int32 r = 1; r <= 2; ++r) EXPECT_FALSE(Grid().Cell(1, r)->Checked()) << r;
  w->BevelButton2()->Push();
  for (Int32 i = 1; i <= 3; ++i) EXPECT_TRUE(w->G(1)->Items(i)->Active) << i;
  for (Int32 r = 1; r <= 2; ++r) EXPECT_TRUE(Grid().Cell(1, r)->Checked()) << r;

  // No selected panel: nothing.
  w->G(1)->Items = PanelItems({"Alpha"});
  w->GSel = nil;
  // Unlike ListItems, this does not pick a panel when none is selected: GSel stays nil and Alpha
  // stays shown.
  w->DisableAll();
  EXPECT_TRUE(w->G(1)->Items(2)->Active);
  EXPECT_TRUE(w->GSel == nil);
}

TEST_F(ItemGridTest, SelectingARowShowsTheCurrentLogsStatistics) {
  auto log = New<File>();
  log->Items = PanelItems({"Alpha", "Beta", "Gamma"});
  Globe::Files.Append(log);
  // Zeta is on the panel but not in the log, for the lookup by name that fails further down.
  Fill({"Alpha", "Beta", "Gamma", "Zeta"});
  struct Case {
    Double fmin, fmax, favg;
    String text;
  };
  // Figures are rounded to two decimals, with trailing zeros dropped down to one decimal and no
  // zero before the point: 7000 gives 7000.0, -0.5 gives -.5 and 0.004 gives .0. The half in 1.005
  // goes up to 1.01, although the nearest Double lies just below it.
  const Case cases[] = {
      {-3.456, 7000, 12.3, "Beta     Min: -3.46     Max: 7000.0     Avg: 12.3"},
      {1.005, -0.5, 2, "Beta     Min: 1.01     Max: -.5     Avg: 2.0"},
      {0.004, 123456.789, -12, "Beta     Min: .0     Max: 123456.79     Avg: -12.0"},
  };
  const Ref<Item> beta = log->Items(3);
  for (const Case& c : cases) {
    beta->FMin = c.fmin;
    beta->FMax = c.fmax;
    beta->FAvg = c.favg;
    // Clearing first makes the next line a real change of selection, which is what rewrites the
    // status line.
    Grid().Selection()->Clear();
    Grid().Selection()->Set(3, 2);
    EXPECT_EQ(w->Stat()->Text(), c.text);
  }
  // The graph's copy holds other statistics; the log's count.
  w->G(1)->Items(3)->FMin = 99;
  Grid().Selection()->Set(1, 2);
  EXPECT_EQ(w->Stat()->Text(), cases[2].text);

  Grid().Selection()->Set(3, 4);  // a name the log lacks
  EXPECT_EQ(w->Stat()->Text(), "Zeta");
  Grid().Selection()->Clear();
  EXPECT_EQ(w->Stat()->Text(), "");

  Globe::Files = NewList<Ref<File>>();  // no log: the line keeps its text
  // A marker text: any write to the line, even of an empty text, would replace it.
  w->Stat()->Text("kept");
  Grid().Selection()->Set(3, 1);
  EXPECT_EQ(w->Stat()->Text(), "kept");
  auto timeOnly = New<File>();  // a log of the time alone: the same
  timeOnly->Items = PanelItems({});
  Globe::Files.Append(timeOnly);
  Grid().Selection()->Set(3, 2);
  EXPECT_EQ(w->Stat()->Text(), "kept");
}
