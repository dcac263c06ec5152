#include "window/HistTable.h"

#include "model/Globe.h"
#include "model/File.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/System.h"

#include <algorithm>
#include <string_view>
#include <vector>

Ref<class HistTable> HistTable() { return WindowAccessor<class HistTable>(); }

namespace {

// The fields of a text, as CountFields and NthField count them (none for the
// empty text), split once so that a long paste stays linear.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  for (size_t start = 0;;) {
    const size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// Field n, counted from 1; empty where there is none.
std::string_view Field(const std::vector<std::string_view>& fields, Int64 n) {
  if (n < 1 || n > static_cast<Int64>(fields.size())) return {};
  return fields[static_cast<size_t>(n - 1)];
}

// Releases the grid's drawing lock however the paste ends.
struct DrawingLock {
  explicit DrawingLock(DataGrid& g) : grid(g) { grid.LockDrawing(true); }
  ~DrawingLock() { grid.LockDrawing(false); }
  DataGrid& grid;
};

}  // namespace

Boolean HistTable::Grid_KeyDown(DataGrid& grid, Int32, Int32, Int32) {
  Clipboard clip;
  if (!clip.TextAvailable()) return false;
  DrawingLock lock(grid);
  // The clipboard's text is UTF-8 already.
  const String text = clip.Text();
  const auto lines = Split(text, '\n');
  const Int32 x = lines.empty() ? 0 : CountFields(lines.front(), "\t");
  const Int64 n = grid.Cols() > 1 ? x : static_cast<Int64>(lines.size());

  if (grid.Rows() >= 2 && grid.Cols() >= 2) {
    // The body: row 2 takes the last line, each row below the line before.
    const Int64 k = static_cast<Int64>(lines.size());
    for (Int32 i = 2; i <= grid.Rows(); ++i) {
      const auto fields = Split(Field(lines, k - i + 2), '\t');
      for (Int32 j = 2; j <= grid.Cols(); ++j) {
        const std::string_view f = Field(fields, j - 1);
        grid.CellText(j, i, String(f));
        Table.Append(Val(f));
        YieldToNextThread();
      }
      YieldToNextThread();
    }
    O2FuelM.Redim(Table.Ubound());
    HitCount.Redim(Table.Ubound());
    TargetError.Redim(Table.Ubound());
  } else if (n == 1) {
    // The RPM row.
    const auto fields = Split(text, '\t');
    grid.Cols(std::min(x, kMostBreakpoints) + 1);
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
    const auto fields = Split(text, '\t');
    grid.Rows(static_cast<Int32>(std::min<Int64>(n, kMostBreakpoints)) + 1);
    grid.CellText(1, 1, "Load/RPM");
    const Int32 rows = grid.Rows();
    for (Int32 i = 2; i <= rows; ++i) {
      const std::string_view f = Field(fields, i - 1);
      grid.CellText(1, rows - i + 2, String(f));
      Load.Append(Val(f));
      YieldToNextThread();
    }
  }
  return true;
}

void HistTable::BevelButton1_Action(BevelButton&) {
  if (Globe::Files.Ubound() < 1) return;
  const Ref<File> log = Globe::Files(1);
  static constexpr std::string_view kNames[] = {"RPM", "MAP-PSI", "Final_AFR1", "Target_AFR", "O2Fuel_MultA",
                                                "O2Fuel_MultB"};
  Int32 at[std::size(kNames)] = {};
  for (Int32 i = 1; i <= log->Items.Ubound(); ++i)
    for (size_t k = 0; k < std::size(kNames); ++k)
      if (log->Items(i)->Name == kNames[k]) at[k] = i;
  // Without all six channels there is nothing to read.
  for (Int32 i : at)
    if (i == 0) return;
  const Int32 last = log->Items(1)->Vals.Ubound();
  for (Int32 s = 0; s <= last; ++s) {
    Double sample = 0;
    for (Int32 i : at) {
      const Array<Double>& vals = log->Items(i)->Vals;
      if (s <= vals.Ubound()) sample = vals(s);
    }
    (void)sample;
    YieldToNextThread();
  }
}

void HistTable::Layout() {
  Title("Histogram Table");
  Width(789);
  Height(423);
  MinWidth(64);
  MinHeight(64);
  MaxWidth(32000);
  MaxHeight(32000);
  Frame(Document);
  Placement(MainScreen);
  CloseButton(true);
  MinimizeButton(true);
  MaximizeButton(false);
  Resizeable(true);
  LiveResize(true);
  MenuBarVisible(true);
  FullScreen(false);
  BackColor(RGB(255, 255, 255));
  HasBackColor(false);
  Composite(false);
  Visible(true);
}

void HistTable::CreateControls() { _CreateControls0(); }

void HistTable::_CreateControls0() {
  auto grid = New<DataGrid>();
  grid->SetBounds(0, 31, 789, 392);
  grid->LockLeft(true);
  grid->LockTop(true);
  grid->LockRight(true);
  grid->LockBottom(true);
  grid->TabIndex(0);
  grid->Visible(true);
  grid->Enabled(true);
  grid->HelpTag("");
  grid->AutoDeactivate(true);
  grid->Cols(0);
  grid->Rows(0);
  grid->FreezeCols(1);
  grid->HasHeader(false);
  grid->DefaultRowHeight(16);
  grid->DefaultColumnWidth(40);
  grid->HorizontalScrollbar(true);
  grid->VerticalScrollbar(true);
  grid->LiveScroll(true);
  grid->SelectEntireRow(false);
  grid->AreaSelection(true);
  grid->HorizontalGrid(true);
  grid->VerticalGrid(true);
  grid->HasCellGridLineColor(false);
  grid->CornerBtnEnabled(true);
  grid->RenderSortOrder(true);
  grid->ShowResizeGlyph(true);
  grid->HasSelectionColor(true);
  grid->SelectionColor(HexColor(0x20B9EB));
  grid->HasInactiveSelectionColor(false);
  grid->HasSelectedTextColor(false);
  grid->HasBackColor(false);
  grid->HasOutOfBoundsGridLineColor(false);
  grid->PopupMenuCellFullSensitivity(false);
  grid->ShadeSelection(false);
  grid->HotTrack(false);
  grid->InactiveSelectionColor(HexColor(0xEBEBEB));
  grid->SelectedTextColor(HexColor(0x000000));
  grid->GridLineColor(HexColor(0xB4B4B4));
  grid->OutOfBoundsGridLineColor(HexColor(0xB4B4B4));
  grid->CellOddColor(HexColor(0xFFFFFF));
  grid->CellEvenColor(HexColor(0xFFFFFF));
  grid->EvenBackColor(HexColor(0xDEDEDE));
  grid->OddBackColor(HexColor(0xDEDEDE));
  grid->GetFocusOnClick(true);
  grid->UseFocusRing(true);
  grid->StartupCocoaFont("System");
  grid->StartupMacFont("Geneva");
  grid->StartupMacFontSize(10);
  grid->StartupWinFont("MS Sans Serif");
  grid->StartupWinFontSize(9);
  grid->StartupLinuxFont("Geneva");
  grid->StartupLinuxFontSize(9);
  grid->KeyDown = Handler(this, &HistTable::Grid_KeyDown);
  AddControl("Grid", grid);

  auto button = New<BevelButton>();
  button->TextSize(10);
  button->SetBounds(314, 0, 60, 22);
  button->LockLeft(true);
  button->LockTop(true);
  button->LockRight(false);
  button->LockBottom(false);
  button->TabIndex(1);
  button->Visible(true);
  button->Enabled(true);
  button->HelpTag("");
  button->AutoDeactivate(true);
  button->Caption("Untitled");
  button->TextFont("Arial");
  button->Bold(false);
  button->Italic(false);
  button->Underline(false);
  button->TextColor(RGB(0, 0, 0));
  button->HasBackColor(false);
  button->CaptionAlign(3);
  button->CaptionPlacement(1);
  button->Icon(nil);
  button->IconAlign(0);
  button->Bevel(0);
  button->ButtonType(BevelButton::PushType);
  button->HasMenu(0);
  button->MenuValue(0);
  button->Value(false);
  button->AcceptFocus(true);
  button->Action = Handler(this, &HistTable::BevelButton1_Action);
  AddControl("BevelButton1", button);
}
