// Window1: the item grid's handlers and methods until they land; their owner
// replaces this file. ListItems already moves the selection on from a
// missing or hidden panel, which the graph operations rely on.
#include "model/Window1.h"

void Window1::ListItems() {
  if (!GSel || GSel->Index() == 0) GSel = G(1);
}

void Window1::UpdateStat(const String&) {}

void Window1::GridCode(Int32) {}

void Window1::DisableAll() {}

void Window1::EnableAll() {}

void Window1::BevelButton1_Action(BevelButton&) { DisableAll(); }

void Window1::BevelButton2_Action(BevelButton&) { EnableAll(); }

void Window1::Grid_Open(DataGrid&) {}

void Window1::Grid_CellAction(DataGrid&, const Ref<DataGridCell>&, Int32, Int32, Int32, Int32) {}

void Window1::Grid_CellDblClick(DataGrid&, Int32, Int32, Int32, Int32) {}

void Window1::Grid_SelectionChanged(DataGrid&) {}

Boolean Window1::Grid_KeyDown(DataGrid&, Int32, Int32, Int32) { return false; }
