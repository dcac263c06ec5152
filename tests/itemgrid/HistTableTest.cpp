// The histogram table window: pastes from the clipboard into the RPM row, the
// load column and the body, and the button over the first log's channels.
#include <gtest/gtest.h>

#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Testing.h"
#include "window/HistTable.h"

#include <limits>
#include <map>
#include <vector>

namespace {

// Opens the histogram table in front with its grid focused, so that a test's first key press
// reaches the grid.
class HistTableTest : public ::testing::Test {
protected:
  void SetUp() override {
    Globe::ResetState();
    // HistTable() hands back the window already open, or a new empty one after a Close. Tests that
    // need an empty table therefore close w first and call it again.
    w = HistTable();
    Testing::Activate(*w);
    w->Grid()->SetFocus();
    Testing::RunPendingEvents();
  }
  void TearDown() override { Globe::ResetState(); }

  // Puts the text on the clipboard and presses a key in the grid.
  void Paste(const String& text, Testing::Key key = Testing::Key_V,
             Testing::Modifiers mods = Testing::ControlModifier) {
    // The text must be in place before the key goes down, because the grid reads the clipboard
    // while it handles the key.
    Responder::SetClipboardText(text);
    Testing::KeyClick(*w->Grid(), key, mods);
  }

  // Cells count from 1. Column 1 holds the loads, so the values of a row begin at index 1 of the
  // result.
  std::vector<String> RowTexts(Int32 row) const {
    std::vector<String> out;
    for (Int32 x = 1; x <= w->Grid()->Cols(); ++x) out.push_back(w->Grid()->CellText(x, row));
    return out;
  }
  std::vector<String> Column1() const {
    std::vector<String> out;
    for (Int32 y = 1; y <= w->Grid()->Rows(); ++y) out.push_back(w->Grid()->CellText(1, y));
    return out;
  }

  // The word class is needed: a function of the same name hides the type.
  Ref<class HistTable> w;
};

using S = std::vector<String>;

}  // namespace

TEST_F(HistTableTest, StartsEmptyAndIsOneWindow) {
  EXPECT_EQ(w->Title(), "Histogram Table");
  EXPECT_EQ(w->Width(), 789);
  EXPECT_EQ(w->Height(), 423);
  EXPECT_EQ(w->Grid()->Cols(), 0);
  EXPECT_EQ(w->Grid()->Rows(), 0);
  EXPECT_EQ(w->BevelButton1()->Caption(), "Untitled");
  EXPECT_EQ(w->BevelButton1()->TextFont(), "Arial");
  EXPECT_EQ(w->BevelButton1()->TextSize(), 0) << "the default size";
  // Slot 0 of these arrays is a filler and data starts at 1, so {0} means empty.
  for (const auto* a : {&w->Load, &w->Table, &w->O2FuelM, &w->TargetError, &w->AirFuel})
    EXPECT_EQ(*a, Array<Double>{0});
  EXPECT_EQ(w->RPM, Array<Int32>{0});
  EXPECT_EQ(HistTable(), w);
  w->Close();
  EXPECT_NE(HistTable(), w);  // a closed window is gone; the next one starts empty
}

TEST_F(HistTableTest, RpmRowThenLoadColumnThenBody) {
  Paste("1000\t2000\t3000");
  EXPECT_EQ(w->Grid()->Rows(), 1);
  // The label takes column 1, so three values make four columns.
  EXPECT_EQ(RowTexts(1), (S{"Load/RPM", "1000", "2000", "3000"}));
  EXPECT_EQ(w->RPM, (Array<Int32>{0, 1000, 2000, 3000}));

  Paste("20\t40", Testing::Key_X, Testing::NoModifier);  // any key pastes
  // Loads fill the grid from the bottom up: 20, pasted first, lands in row 3 and 40 in row 2. The
  // Load array keeps the pasted order.
  EXPECT_EQ(Column1(), (S{"Load/RPM", "40", "20"}));
  EXPECT_EQ(w->Load, (Array<Double>{0, 20, 40}));

  Paste("1\t2\t3\n4\t5\t6");
  // The body runs bottom up like the loads: its last line goes to row 2 and the line before it to
  // row 3.
  EXPECT_EQ(RowTexts(2), (S{"40", "4", "5", "6"}));
  EXPECT_EQ(RowTexts(3), (S{"20", "1", "2", "3"}));
  // Table follows the grid from the top instead, so row 2's 4, 5, 6 come before row 3's 1, 2, 3.
  EXPECT_EQ(w->Table, (Array<Double>{0, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(w->O2FuelM.Ubound(), 6);
  EXPECT_EQ(w->HitCount, (Array<Int32>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(w->TargetError.Ubound(), 6);
  EXPECT_EQ(w->AirFuel, Array<Double>{0});

  // A final line feed makes an empty last line, which lands in row 2.
  Paste("1\t2\t3\n4\t5\t6\n");
  // Counted from the end, the empty line takes row 2 and 4, 5, 6 takes row 3. No row is left for
  // 1, 2, 3, which is dropped.
  EXPECT_EQ(RowTexts(2), (S{"40", "", "", ""}));
  EXPECT_EQ(RowTexts(3), (S{"20", "4", "5", "6"}));
  // A further body is added behind the earlier one: six old values, then three zeros for the empty
  // row, then 4, 5, 6.
  EXPECT_EQ(w->Table, (Array<Double>{0, 4, 5, 6, 1, 2, 3, 0, 0, 0, 4, 5, 6}));

  // Once there is a body, a single line is a body too: row 2 takes it.
  Paste("7\t8\t9");
  EXPECT_EQ(RowTexts(2), (S{"40", "7", "8", "9"}));
  EXPECT_EQ(RowTexts(3), (S{"20", "", "", ""}));
  // Three bodies of 2 rows by 3 columns make 18.
  EXPECT_EQ(w->Table.Ubound(), 18);
  EXPECT_EQ(w->O2FuelM.Ubound(), 18);
}

TEST_F(HistTableTest, PastesThatDoNotFitTheOrder) {
  struct Case {
    const char* what;
    String first, second;  // second pasted after first ("" none)
    // Counts include the label column: one value on the RPM row makes 2 columns.
    Int32 cols, rows;
    S row1;
  };
  const Case cases[] = {
      {"several lines into the empty table", "1\t2\n3\t4", "", 0, 0, {}},
      {"a header line with a line feed", "1000\t2000\n", "", 0, 0, {}},
      {"a single value on the RPM row", "1000\t2000", "55", 2, 1, {"Load/RPM", "55"}},
      {"values one per line on the RPM row", "1000\t2000", "20\n40\t60", 2, 1, {"Load/RPM", "20\n40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a new window the table left by one case would decide how the next paste is taken.
    w->Close();
    w = HistTable();
    w->Grid()->SetFocus();
    Responder::SetClipboardText(c.first);
    // The handler is called directly to see its result: true, the key is used up, even when the
    // text is refused and the grid stays empty.
    EXPECT_TRUE(w->Grid_KeyDown(*w->Grid(), 'v', 0, 0));
    if (!c.second.empty()) {
      Responder::SetClipboardText(c.second);
      EXPECT_TRUE(w->Grid_KeyDown(*w->Grid(), 'v', 0, 0));
    }
    EXPECT_EQ(w->Grid()->Cols(), c.cols);
    EXPECT_EQ(w->Grid()->Rows(), c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(RowTexts(1), c.row1);
    }
    // The drawing lock must be released after a refused paste as well as after one that is taken.
    EXPECT_FALSE(w->Grid()->LockDrawing());
  }
}

TEST_F(HistTableTest, AnEmptyClipboardLeavesTheKeyToTheGrid) {
  Paste("1000\t2000");
  Responder::ClearClipboard();
  // False passes the key on, and neither the grid nor the RPM values change.
  EXPECT_FALSE(w->Grid_KeyDown(*w->Grid(), 'v', 0, 0));
  EXPECT_EQ(w->Grid()->Cols(), 3);
  EXPECT_EQ(w->RPM, (Array<Int32>{0, 1000, 2000}));
}

TEST_F(HistTableTest, RpmValuesSaturateAndTextReadsAsZero) {
  // 1e12 and -5e11 lie outside Int32 and stop at its limits, and 2500.7 is cut, not rounded. The
  // final TAB adds a fifth, empty value that reads 0. The cells keep the text as pasted.
  Paste("1e12\t-5e11\tabc\t2500.7\t");
  EXPECT_EQ(w->RPM,
            (Array<Int32>{0, std::numeric_limits<Int32>::max(), std::numeric_limits<Int32>::min(), 0, 2500, 0}));
  EXPECT_EQ(RowTexts(1), (S{"Load/RPM", "1e12", "-5e11", "abc", "2500.7", ""}));
}

TEST_F(HistTableTest, AnOversizedRowOrColumnIsCutAndSaysSo) {
  // Gives 0 to count - 1 joined by TABs. The nth value reads n - 1, so a cell's text tells which
  // value landed there.
  auto values = [](Int32 count) {
    String line;
    for (Int32 i = 0; i < count; ++i) line += (i ? "\t" : "") + std::to_string(i);
    return line;
  };
  Paste(values(1024));
  EXPECT_EQ(w->Grid()->Cols(), 1025);
  EXPECT_TRUE(Responder::Messages().empty()) << "exactly as many as a row takes";

  w->Close();
  w = HistTable();
  w->Grid()->SetFocus();
  Responder::SetClipboardText(values(3000));
  EXPECT_TRUE(w->Grid_KeyDown(*w->Grid(), 'v', 0, 0));
  EXPECT_EQ(w->Grid()->Cols(), HistTable::kMostBreakpoints + 1);
  // Column 1025 holds the 1024th value, which reads 1023.
  EXPECT_EQ(w->Grid()->CellText(1025, 1), "1023");
  EXPECT_EQ(w->RPM.Ubound(), 1024);
  // The load count comes from the first line alone: 7 and 8 are not among the 1025 values that the
  // message names.
  Responder::SetClipboardText(values(1025) + "\n7\t8");  // a load column of one more
  EXPECT_TRUE(w->Grid_KeyDown(*w->Grid(), 'v', 0, 0));
  EXPECT_EQ(w->Grid()->Rows(), HistTable::kMostBreakpoints + 1);
  // Filled from the bottom, the column has its last value taken, the 1024th, in row 2.
  EXPECT_EQ(w->Grid()->CellText(1, 2), "1023");
  EXPECT_EQ(w->Load.Ubound(), 1024);
  EXPECT_EQ(Responder::Messages(), (S{"The Pasted Row Holds 3000 Values; Only The First 1024 Were Taken.",
                                      "The Pasted Column Holds 1025 Values; Only The First 1024 Were Taken."}));
  EXPECT_FALSE(w->Grid()->LockDrawing());
}

TEST_F(HistTableTest, TheButtonReadsOnlyWhatTheFirstLogHolds) {
  auto item = [](const String& name, Int32 samples) {
    auto i = New<Item>();
    i->Name = name;
    for (Int32 s = 0; s < samples; ++s) i->Vals.Append(s);
    return i;
  };
  auto button = w->BevelButton1();
  // Must return before it reaches for a first log, as Globe holds none yet.
  button->Push();  // no log loaded
  auto log = New<File>();
  log->Items.Append(item("Time", 50));
  log->Items.Append(item("RPM", 50));
  log->Items.Append(item("MAP-PSI", 10));  // fewer samples than the time channel
  Globe::Files.Append(log);
  EXPECT_NO_THROW(button->Push());  // four channels missing
  for (const char* name : {"Final_AFR1", "Target_AFR", "O2Fuel_MultA", "O2Fuel_MultB"})
    log->Items.Append(item(name, 50));
  // Now the channels are all there, but MAP-PSI ends after 10 samples while the time has 50, so a
  // loop over the time must not read MAP-PSI past its end.
  EXPECT_NO_THROW(button->Push());
  EXPECT_EQ(w->Grid()->Cols(), 0);
  EXPECT_EQ(w->Table, Array<Double>{0});
  EXPECT_TRUE(Responder::Shown().empty());
}

namespace {

// The table with the program's menu bar installed, its run-time shortcuts
// set as start-up sets them: keys that are also menu shortcuts.
class HistTableMenuBarTest : public HistTableTest {
protected:
  void SetUp() override {
    Startup::EarlyStartup();
    const std::pair<Ref<MenuItem>, const char*> shortcuts[] = {
        {SkipB(), "Ctrl-Left Arrow"},
        {SkipBS(), "Alt-Ctrl-Left Arrow"},
        {PlayItem(), "Space"},
        {SkipA(), "Ctrl-Right Arrow"},
        {SkipAS(), "Alt-Ctrl-Right Arrow"},
        {MItemUp(), "Ctrl-Up Arrow"},
        {MItemDown(), "Ctrl-Down Arrow"},
        {RemoveItem(), "Del"},
    };
    // The shortcuts are set before the base class opens the window, so they are in force for each
    // key the test sends.
    for (const auto& [item, text] : shortcuts) item->KeyboardShortcut(text);
    HistTableTest::SetUp();
  }
  void TearDown() override {
    // The window goes first, while what EarlyStartup set up still stands; the base class then
    // resets Globe last.
    w->Close();
    Startup::Finalize();
    HistTableTest::TearDown();
  }
  // Counts the runs of a menu item's command.
  Int32* Count(const String& name) {
    Ref<MenuItem> item = MenuBar1()->FindItem(name);
    EXPECT_TRUE(item) << name;
    // A name that is not found is reported as a failure, and the caller still gets a counter it
    // can read.
    if (!item) return &unused;
    // A map's entries stay where they are when others are added, so the pointer held by the action
    // remains valid.
    Int32* runs = &counts[name];
    item->Action = [runs](MenuItem&) {
      ++*runs;
      return true;
    };
    return runs;
  }
  std::map<String, Int32> counts;
  Int32 unused = 0;
};

}  // namespace

TEST_F(HistTableMenuBarTest, EveryKeyInTheGridPastesBeforeAnyMenuShortcut) {
  struct Case {
    const char* what;
    const char* item;
    Testing::Key key;
    Testing::Modifiers mods;
    // Runs expected once the clipboard is empty: 1 where the key falls through to the menu, 0
    // where the grid uses it itself.
    Int32 menuRunsWithoutText;
  };
  const Case cases[] = {
      {"Space", "PlayItem", Testing::Key_Space, Testing::NoModifier, 1},
      {"Del", "RemoveItem", Testing::Key_Delete, Testing::NoModifier, 1},
      {"Ctrl+Left", "SkipB", Testing::Key_Left, Testing::ControlModifier, 1},
      {"Alt+Ctrl+Right", "SkipAS", Testing::Key_Right, Testing::ControlModifier | Testing::AltModifier, 1},
      {"Ctrl+A", "EditSelectAll", Testing::Key_A, Testing::ControlModifier, 1},
      {"Ctrl+G", "AddGraph", Testing::Key_G, Testing::ControlModifier, 1},
      // The up and down arrows are a grid's own keys, with Control too.
      {"Ctrl+Up", "MItemUp", Testing::Key_Up, Testing::ControlModifier, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case names a different item, so its counter starts at 0.
    Int32* menuRuns = Count(c.item);
    // A fresh window makes the paste an RPM row; in the window of the case before, it would be
    // taken as the load column.
    w->Close();
    w = HistTable();
    Testing::Activate(*w);
    w->Grid()->SetFocus();
    Paste("1000\t2000", c.key, c.mods);
    EXPECT_EQ(RowTexts(1), (S{"Load/RPM", "1000", "2000"}));
    EXPECT_EQ(*menuRuns, 0);

    // With no text to paste the grid leaves the key to the menu.
    Responder::ClearClipboard();
    Testing::KeyClick(*w->Grid(), c.key, c.mods);
    EXPECT_EQ(*menuRuns, c.menuRunsWithoutText);
    // Still the label and two values: the second press pasted nothing.
    EXPECT_EQ(w->Grid()->Cols(), 3);
  }
}
