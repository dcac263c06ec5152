#pragma once
// The main window with hand-made items on its panels, for the grid's and the
// item editor's tests.
#include <gtest/gtest.h>

#include "app/Startup.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/desktop/Testing.h"
#include "window/Window1.h"

#include <vector>

namespace itemgrid {

inline Ref<Item> MakeItem(const String& name, Boolean active, Color col) {
  auto i = New<Item>();
  i->Name = name;
  i->Active = active;
  i->Col = col;
  return i;
}

// Panel items Time, then the names given (shown, colour by position).
inline Array<Ref<Item>> PanelItems(const std::vector<String>& names) {
  auto items = NewList<Ref<Item>>();
  items.Append(MakeItem("Time", true, RGB(0, 0, 0)));
  for (size_t n = 0; n < names.size(); ++n)
    items.Append(MakeItem(names[n], true, RGB(40 * static_cast<Int32>(n + 1), 90, 160)));
  return items;
}

inline std::vector<String> Names(const Graph& g) {
  std::vector<String> out;
  for (Int32 i = 1; i <= g.Items.Ubound(); ++i) out.push_back(g.Items(i)->Name);
  return out;
}

inline std::vector<String> GridNames(const DataGrid& grid) {
  std::vector<String> out;
  for (Int32 y = 1; y <= grid.Rows(); ++y) out.push_back(grid.CellText(3, y));
  return out;
}

class ItemGridTest : public ::testing::Test {
protected:
  void SetUp() override {
    Globe::ResetState();
    Startup::InstallWindowHost();
    w = Window1();
    Testing::Activate(*w);
    Testing::RunPendingEvents();
  }
  void TearDown() override {
    w->Close();
    Globe::ResetState();
  }

  // G(1) holds Time and the names; the grid lists them.
  void Fill(const std::vector<String>& names) {
    w->G(1)->Items = PanelItems(names);
    w->ListItems();
  }
  DataGrid& Grid() { return *w->Grid(); }
  Testing::Point CellCentre(Int32 x, Int32 y) {
    const Rect r = Grid().CellBounds(x, y);
    return {r.Left + r.Width / 2, r.Top + r.Height / 2};
  }

  Ref<class Window1> w;
};

}  // namespace itemgrid
