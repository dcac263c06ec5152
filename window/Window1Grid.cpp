// Window1: the item grid beside the graphs (the selected panel's items with
// their shown flag, colour and name), its keys, and the status line.
#include "commands/TimeCursor.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/KeyCodes.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/desktop/System.h"
#include "window/GridDrawingLock.h"
#include "window/ItemSet.h"
#include "window/Window1.h"

#include <utility>

// Shows the selected panel's items as grid rows and carries edits on those rows back into GSel's
// item list. ListItems rebuilds the rows from item 2 on, so row r stands for item r + 1; the
// double-click, selection and key handlers rely on that offset. Moving or removing a row changes
// the list and the grid together, while the check box finds its items by name. Toggling or
// removing items leads to a redraw; moving one does not.
void Window1::Grid_Open(DataGrid& grid) {
  // The 35 is the 20 and 15 of the first two columns; a grid 235 wide leaves 200, split 130 to 70.
  const Double rest = static_cast<Double>(grid.Width()) - 35;
  grid.Column(1)->Header()->Text("On");
  grid.Column(1)->Width(20);
  grid.Column(2)->Header()->Text("C");
  grid.Column(2)->Width(15);
  grid.Column(3)->Header()->Text("Name");
  grid.Column(3)->Width(ToInt32(rest * 0.65));
  grid.Column(4)->Header()->Text("Value");
  grid.Column(4)->Width(ToInt32(rest * 0.35));
  grid.Column(1)->CellFactoryID(DataGrid::CheckBoxCells);
}

void Window1::ListItems() {
  const Ref<DataGrid> grid = Grid();
  GridDrawingLock lock(*grid);
  // Read before the rows are emptied and put back once they are refilled, so a relisting keeps the
  // user's place.
  const Int32 scroll = grid->VScrollValue();
  grid->Rows(0);
  if (!GSel || GSel->Index() == 0) GSel = G(1);
  if (GSel) {
    for (Int32 i = 2; i <= GSel->Items.Ubound(); ++i) {
      const Ref<Item> item = GSel->Items(i);
      grid->AppendRow("");
      const Int32 row = grid->Rows();
      grid->WritableCell(1, row)->Checked(item->Active);
      const Ref<DataGridCell> swatch = grid->WritableCell(2, row);
      // The cell gets a style object of its own, built from its present one, so the colour set
      // next goes to that object.
      swatch->Style(New<DataGridStyle>(swatch->Style()));
      swatch->Style()->BackColor(item->Col);
      swatch->Style()->Mutate();
      grid->WritableCell(3, row)->Text(item->Name);
      YieldToNextThread();
    }
  }
  grid->VScrollValue(scroll);
}

void Window1::Grid_CellAction(DataGrid& grid, const Ref<DataGridCell>&, Int32 cellX, Int32 cellY, Int32, Int32) {
  if (cellX != 1 || !GSel) return;
  const String name = grid.CellText(3, cellY);
  const Boolean shown = grid.Cell(1, cellY)->Checked();
  // The search does not stop at the first match: items of the same name in this panel are switched
  // together.
  for (Int32 i = 2; i <= GSel->Items.Ubound(); ++i) {
    if (GSel->Items(i)->Name == name) GSel->Items(i)->Active = shown;
    YieldToNextThread();
  }
  const Ref<Graph> g = GSel;
  DrawGraph(*g, true);
}

void Window1::Grid_CellDblClick(DataGrid& grid, Int32, Int32 cellY, Int32, Int32) {
  // The header row, the space below the rows, or no panel: no item to edit.
  if (cellY < 1 || cellY > grid.Rows() || !GSel || cellY + 1 > GSel->Items.Ubound()) return;
  ItemSet()->ShowMe(GSel->Items(cellY + 1));
}

void Window1::Grid_SelectionChanged(DataGrid& grid) {
  const Int32 r = grid.Selection()->FirstSelectedRow();
  if (r < 1 || !GSel || r + 1 > GSel->Items.Ubound()) {
    UpdateStat("");
  } else {
    UpdateStat(GSel->Items(r + 1)->Name);
  }
}

void Window1::UpdateStat(const String& name) {
  const Ref<Label> stat = Stat();
  if (name.empty() || !GSel) {
    stat->Text("");
    return;
  }
  // Without a current log the line keeps its former text; only an empty name or no panel clears
  // it.
  if (Globe::CurFile < 1 || Globe::Files.Ubound() < Globe::CurFile) return;
  const Ref<File> log = std::as_const(Globe::Files)(Globe::CurFile);
  const Array<Ref<Item>>& items = std::as_const(*log).Items;
  // The figures come from the current log's item, not the panel's. A name the log lacks is shown
  // alone, provided the log has two items or more.
  if (const Int32 i = ValueItemIndex(*log, name); i > 0) {
    const Ref<Item> item = items(i);
    stat->Text(name + "     Min: " + Format(item->FMin, "-#.0#") + "     Max: " + Format(item->FMax, "-#.0#") +
               "     Avg: " + Format(item->FAvg, "-#.0#"));
  } else if (items.Ubound() >= 2) {
    stat->Text(name);
  }
}

Boolean Window1::Grid_KeyDown(DataGrid&, Int32 charCode, Int32, Int32) {
  GridCode(charCode);
  return false;
}

void Window1::GridCode(Int32 key) {
  const Ref<DataGrid> grid = Grid();
  const Ref<DataGridSelection> sel = grid->Selection();
  const Int32 x = sel->FirstSelectedRow();
  GridDrawingLock lock(*grid);
  const Boolean control = Keyboard::ControlKey();
  const Int32 items = GSel ? GSel->Items.Ubound() : 0;
  // Row 1 cannot go up, as its item would become item 1, which is not listed. With no row selected
  // x fails every lower bound here.
  if (control && key == KeyCode::Up && x >= 2 && x <= grid->Rows() && x + 1 <= items) {
    MoveItem(x, -1);  // up: the item changes places with the one before it
  } else if (control && key == KeyCode::Down && x >= 1 && x < grid->Rows() && x + 2 <= items) {
    MoveItem(x, +1);  // down: the item changes places with the one after it
  } else if (!control && key == KeyCode::Backspace && x >= 1 && x <= grid->Rows() && x + 1 <= items) {
    // Backspace: the selected panel drops its copy of the item.
    GSel->Items.Remove(x + 1);
    grid->RemoveRow(x);
    Redraw();
  }
}

// For row 3, item 4 is taken out. Going up it returns at 3; going down at 5, because the item
// below has meanwhile slid to 4. The caller has checked that the neighbour exists.
void Window1::MoveItem(Int32 row, Int32 step) {
  const Ref<DataGrid> grid = Grid();
  const Ref<DataGridSelection> sel = grid->Selection();
  const Ref<DataGridRow> moved = grid->Row(row);
  const Ref<Item> item = GSel->Items(row + 1);
  GSel->Items.Remove(row + 1);
  // Up: before the item above it; down: after the item below it.
  GSel->Items.Insert(step < 0 ? row : row + 2, item);
  grid->RemoveRow(row);
  grid->InsertRow(row + step, moved);
  sel->Set(3, row);
  sel->Set(3, row + step);
}

void Window1::SetAllShown(Boolean shown) {
  if (!GSel) return;
  // Starts at item 1, so the unlisted item is switched too; the relisting then brings the check
  // boxes into line.
  for (Int32 i = 1; i <= GSel->Items.Ubound(); ++i) {
    GSel->Items(i)->Active = shown;
    YieldToNextThread();
  }
  ListItems();
  Redraw();
}

void Window1::DisableAll() { SetAllShown(false); }

void Window1::EnableAll() { SetAllShown(true); }

void Window1::BevelButton1_Action(BevelButton&) { DisableAll(); }

void Window1::BevelButton2_Action(BevelButton&) { EnableAll(); }
