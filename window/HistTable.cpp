/*
 * Shows a grid that is filled by pasting tab-separated text, and keeps the pasted numbers in
 * arrays beside it. The grid's present shape decides what a paste means, so the order counts: a
 * single line first sets the RPM columns, a second paste sets the load rows, and later ones fill
 * the body. Small helpers cut the text into views and stop at what the grid can take. A button
 * looks up six named channels in a loaded log and walks through their samples.
 */
#include "window/HistTable.h"

#include "model/File.h"
#include "model/Globe.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/System.h"
#include "window/Designed.h"
#include "window/GridDrawingLock.h"

#include <algorithm>
#include <string_view>
#include <vector>

// Function and class share a name, so the class has to be written with its keyword here.
Ref<class HistTable> HistTable() { return WindowAccessor<class HistTable>(); }

namespace {

// How many fields a text has, as CountFields counts them (none for the empty
// text), in 64 bits.
Int64 FieldCount(std::string_view s, char sep) {
  if (s.empty()) return 0;
  // One more than the separators: two tabs make three fields, even if some are empty.
  return 1 + static_cast<Int64>(std::count(s.begin(), s.end(), sep));
}

// The first fields of a text, at most `most`: a paste never splits more of
// the clipboard than the grid takes.
std::vector<std::string_view> FirstFields(std::string_view s, char sep, Int64 most) {
  // The views point into the caller's text, which must outlive them. A separator at the end yields
  // an empty last field, in step with FieldCount; "a,b,c" with a limit of 2 yields a and b.
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  for (size_t start = 0; static_cast<Int64>(out.size()) < most;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

// The last lines of a text, at most `most`, the last one first.
std::vector<std::string_view> LastLines(std::string_view s, Int64 most) {
  // Works backwards from the end, so the lines before the wanted ones are never split. A text that
  // ends in a newline has an empty line as its last, and that one comes first.
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  size_t end = s.size();
  while (static_cast<Int64>(out.size()) < most) {
    // When the text starts with a newline, end reaches 0, and end - 1 would wrap round to a search
    // of the whole text. The test ends the loop after that empty first line instead.
    const size_t p = end == 0 ? std::string_view::npos : s.rfind('\n', end - 1);
    const size_t start = p == std::string_view::npos ? 0 : p + 1;
    out.push_back(s.substr(start, end - start));
    if (p == std::string_view::npos) break;
    end = p;
  }
  return out;
}

// Field n, counted from 1; empty where there is none.
std::string_view Field(const std::vector<std::string_view>& fields, Int64 n) {
  // Lets a paste that is smaller than the grid leave cells empty instead of reading past the list.
  if (n < 1 || n > static_cast<Int64>(fields.size())) return {};
  return fields[static_cast<size_t>(n - 1)];
}

String LeftOut(const char* what, Int64 pasted) {
  return String("The Pasted ") + what + " Holds " + Str(pasted) + " Values; Only The First " +
         Str(HistTable::kMostBreakpoints) + " Were Taken.";
}

}  // namespace

Boolean HistTable::Grid_KeyDown(DataGrid& grid, Int32, Int32, Int32) {
  Clipboard clip;
  if (!clip.TextAvailable()) return false;
  // The clipboard's text is UTF-8 already.
  const String text = clip.Text();
  String leftOut;
  {
    // The lock ends with this block, so the grid draws again before the message box below appears.
    GridDrawingLock lock(grid);
    const size_t firstEnd = text.find('\n');
    const std::string_view firstLine = std::string_view(text).substr(0, firstEnd);
    const Int64 lineCount = FieldCount(text, '\n');
    const Int64 x = FieldCount(firstLine, '\t');
    // Once the grid has columns, the fields of the first line are counted; before that, the lines.
    // A first paste must therefore be a single line to be taken as the RPM row.
    const Int64 n = grid.Cols() > 1 ? x : lineCount;

    // Both headings are in place once there are two rows and two columns, so this shape is tested
    // first. The paste then changes the contents but not the size of the grid.
    if (grid.Rows() >= 2 && grid.Cols() >= 2) {
      // The body: row 2 takes the last line, each row below the line before.
      const auto lines = LastLines(text, grid.Rows() - 1);
      for (Int32 i = 2; i <= grid.Rows(); ++i) {
        const auto fields = FirstFields(Field(lines, i - 1), '\t', grid.Cols() - 1);
        for (Int32 j = 2; j <= grid.Cols(); ++j) {
          const std::string_view f = Field(fields, j - 1);
          grid.CellText(j, i, String(f));
          // Values are added in grid order, bottom line first: the lines "1 2" and "3 4", split by
          // tabs, arrive as 3, 4, 1, 2.
          Table.Append(Val(f));
          YieldToNextThread();
        }
        YieldToNextThread();
      }
      // Keeps these three the same length as Table, so one index fits all four.
      O2FuelM.Redim(Table.Ubound());
      HitCount.Redim(Table.Ubound());
      TargetError.Redim(Table.Ubound());
    } else if (n == 1) {
      // The RPM row.
      const Int32 taken = static_cast<Int32>(std::min<Int64>(x, kMostBreakpoints));
      if (x > taken) leftOut = LeftOut("Row", x);
      const auto fields = FirstFields(text, '\t', taken);
      // Column 1 is kept for the load values, so 16 RPM values make 17 columns.
      grid.Cols(taken + 1);
      grid.Rows(1);
      grid.CellText(1, 1, "Load/RPM");
      for (Int32 j = 2; j <= grid.Cols(); ++j) {
        const std::string_view f = Field(fields, j - 1);
        grid.CellText(j, 1, String(f));
        RPM.Append(ToInt32(Val(f)));
        YieldToNextThread();
      }
    } else if (grid.Cols() > 1) {
      // The load column, from the bottom row up.
      const Int32 taken = static_cast<Int32>(std::min<Int64>(n, kMostBreakpoints));
      if (n > taken) leftOut = LeftOut("Column", n);
      const auto fields = FirstFields(text, '\t', taken);
      grid.Rows(taken + 1);
      grid.CellText(1, 1, "Load/RPM");
      const Int32 rows = grid.Rows();
      for (Int32 i = 2; i <= rows; ++i) {
        const std::string_view f = Field(fields, i - 1);
        // The first value goes to the bottom row. With three values there are four rows: i = 2
        // writes row 4 and i = 4 writes row 2. Load itself keeps the pasted order.
        grid.CellText(1, rows - i + 2, String(f));
        Load.Append(Val(f));
        YieldToNextThread();
      }
    }
  }
  if (!leftOut.empty()) MsgBox(leftOut);
  return true;
}

void HistTable::BevelButton1_Action(BevelButton&) {
  if (Globe::Files.Ubound() < 1) return;
  const Ref<File> log = Globe::Files(1);
  static constexpr std::string_view kNames[] = {"RPM",        "MAP-PSI",      "Final_AFR1",
                                                "Target_AFR", "O2Fuel_MultA", "O2Fuel_MultB"};
  // Zero stands for a channel not found, which works because the search starts at item 1. If a
  // name occurs twice, the later item wins.
  Int32 at[std::size(kNames)] = {};
  for (Int32 i = 1; i <= log->Items.Ubound(); ++i)
    for (size_t k = 0; k < std::size(kNames); ++k)
      if (log->Items(i)->Name == kNames[k]) at[k] = i;
  // Without all six channels there is nothing to read.
  for (Int32 i : at)
    if (i == 0) return;
  // Item 1 is sure to exist here, since each channel was found at an index of 1 or more. Its
  // length sets the number of samples for all of them.
  const Int32 last = log->Items(1)->Vals.Ubound();
  for (Int32 s = 0; s <= last; ++s) {
    Double sample = 0;
    for (Int32 i : at) {
      const Array<Double>& vals = log->Items(i)->Vals;
      // Channels may differ in length, so one that ends early is not read past its end.
      if (s <= vals.Ubound()) sample = vals(s);
    }
    (void)sample;
    YieldToNextThread();
  }
}

void HistTable::Layout() {
  designed::Apply(*this, {.Title = "Histogram Table", .Width = 789, .Height = 423, .Placement = MainScreen});
}

void HistTable::CreateControls() {
  AddGrid();
  AddButton();
}

void HistTable::AddGrid() {
  auto grid = New<DataGrid>();
  // From 31 down, a height of 392 ends exactly at the window's 423. With all four edges locked the
  // grid grows with the window.
  designed::Place(*grid, {0, 31, 789, 392}, {true, true, true, true}, 0);
  // No columns yet, as the first paste creates them. The frozen column keeps the load values in
  // view while scrolling sideways, and row 1 of the grid holds the RPM values in place of a
  // header.
  designed::Apply(*grid, {.Cols = 0,
                          .FreezeCols = 1,
                          .HasHeader = false,
                          .DefaultColumnWidth = 40,
                          .HorizontalScrollbar = true,
                          .AreaSelection = true,
                          .HasCellGridLineColor = false,
                          .ShowResizeGlyph = true,
                          .SelectionColor = HexColor(0x20B9EB),
                          .CellEvenColor = HexColor(0xFFFFFF),
                          .StartupCocoaFont = "System"});
  grid->KeyDown = Handler(this, &HistTable::Grid_KeyDown);
  AddControl("Grid", grid);
}

void HistTable::AddButton() {
  auto button = New<BevelButton>();
  designed::Place(*button, {314, 0, 60, 22}, {.Left = true, .Top = true}, 1);
  designed::PlainText(*button, "Arial", 0);  // the default size
  designed::Bevel(*button, "Untitled", true);
  button->Action = Handler(this, &HistTable::BevelButton1_Action);
  AddControl("BevelButton1", button);
}
