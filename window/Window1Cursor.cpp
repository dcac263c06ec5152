// Window1: the time cursor shared by every graph panel, the grid's "Value"
// column that follows it, and the panels' mouse handlers.
#include "commands/TimeCursor.h"
#include "model/File.h"
#include "model/Globe.h"
#include "platform/Numbers.h"
#include "platform/Thread.h"
#include "window/GridDrawingLock.h"
#include "window/Window1.h"

#include <utility>

void Window1::SetTime(Double t) {
  spreadTime_.reset();
  const Int64 run = ++spreads_;
  // GCount is read at every pass: a panel may come or go while others run.
  for (Int32 i = 1; i <= GCount; ++i) {
    const Ref<Graph> g = G(i);
    if (!g) return;
    CurTime = ToInt32(t);
    g->DrawTime(t);
    YieldToNextThread();
  }
  // Every panel has it, unless another SetTime ran meanwhile.
  if (run == spreads_) {
    spreadTime_ = t;
    spreadLogs_ = Logs().Count();
  }
}

void Window1::G_UpdateTime(Graph& g, Double time) {
  if (!GSel || g.Index() != GSel->Index()) return;
  const Ref<DataGrid> grid = Grid();
  GridDrawingLock lock(*grid);
  if (Globe::Files.Ubound() < 1 || Globe::CurFile < 1 || Globe::CurFile > Globe::Files.Ubound()) return;
  const Ref<File> log = std::as_const(Globe::Files)(Globe::CurFile);
  // Read-only use of the list keeps the log's name index.
  const Array<Ref<Item>>& items = std::as_const(*log).Items;
  if (items.Ubound() < 1) return;
  const Int32 j = ValueIndex(items(1)->FVals, time);
  for (Int32 k = 1; k <= grid->Rows(); ++k) {
    const String name = grid->CellText(3, k);
    const Int32 i = ValueItemIndex(*log, name);
    String text;
    // The search lets other threads run: the grid may have been relisted since.
    if (i > 0 && i <= items.Ubound() && ValueText(*items(i), j, text) && k <= grid->Rows() &&
        grid->CellText(3, k) == name)
      grid->WritableCell(4, k)->Text(text);
    YieldToNextThread();
  }
}

Boolean Window1::G_MouseDown(Graph& g, Int32 x, Int32) {
  g.SetFocus();
  const Ref<XYChart> plot = g.ThePlot;
  if (!plot) return false;
  player_.Hold(g);
  SetTime(plot->getXValue(x));
  player_.Rebase();
  return true;
}

void Window1::G_MouseDrag(Graph& g, Int32 x, Int32) {
  const Ref<XYChart> plot = g.ThePlot;
  if (!plot) return;
  SetTime(plot->getXValue(x));
  player_.Rebase();
  // The cursor is placed first, against the span as it was.
  const Ref<ScrollBar> bar = Scroll1();
  const Int32 page = DragPage(x, g.Width(), bar->PageStep());
  if (page != 0) bar->Value(ToInt32(static_cast<Double>(bar->Value()) + page));
}

void Window1::G_MouseUp(Graph& g, Int32, Int32) { player_.Release(g); }

void Window1::G_MouseCancel(Graph& g) { player_.Release(g); }
