#pragma once
// The grid's state behind DataGrid: columns, rows, the selection, the scroll
// positions and the layout that painting, hit tests and scrolling share.
// Internal to platform/grid.
#include "platform/grid/DataGrid.h"

#include <unordered_set>

class QWidget;

struct GridLayout {
  Int32 width = 0, height = 0;  // the cell area, header included (scroll bars excluded)
  Boolean vbar = false, hbar = false;
  Int32 headerH = 0, rowH = 16;
  Int32 frozenW = 0;   // the frozen columns' width
  Int32 contentH = 0;  // every row
  Int32 scrollW = 0;   // every column right of the frozen ones
  Int32 vmax = 0, hmax = 0;
};

struct DataGridCore {
  static constexpr Int32 kScrollBar = 15;
  static constexpr Int32 kFallbackColumnWidth = 60;

  DataGrid* owner = nullptr;
  Array<Ref<DataGridColumn>> columns = NewList<Ref<DataGridColumn>>();
  Array<Ref<DataGridRow>> rows = NewList<Ref<DataGridRow>>();
  Ref<DataGridStyle> defaultStyle = New<DataGridStyle>();
  std::weak_ptr<DataGridCore> self;

  // The selection: the rectangle between anchor and corner.
  Boolean selHas = false;
  Int32 anchorCol = 0, anchorRow = 0, cornerCol = 0, cornerRow = 0;

  Int32 vscroll = 0, hscroll = 0;
  Boolean locked = false;
  // What changed while drawing was locked: the whole grid, or only these
  // cells (their text, check mark or style).
  Boolean lockedRepaintAll = false;
  std::unordered_set<const DataGridCell*> lockedCells;

  // --- structure
  Ref<DataGridRow> newRow();
  void adopt(const Ref<DataGridRow>& row);
  void fitCells(DataGridRow& row);
  void adoptCell(const Ref<DataGridCell>& c) { c->core_ = self; }
  Int32 newColumnWidth() const;
  void setCols(Int32 n);
  void setRows(Int32 n);
  void removeRow(Int32 where);
  void insertRow(Int32 where, const Ref<DataGridRow>& row);
  void checkCell(Int32 x, Int32 y) const;

  // --- selection
  struct SelState {
    Boolean has;
    Int32 c1, r1, c2, r2;
    bool operator==(const SelState&) const = default;
  };
  SelState selState() const;
  // Applies a change made by f and raises SelectionChanged when it changed.
  template <class F>
  void changeSelection(F f) {
    const SelState before = selState();
    f();
    normaliseSelection();
    if (selState() != before) selectionChanged();
  }
  void normaliseSelection();
  void selectionChanged();
  void select(Int32 col, Int32 row, Boolean extend);

  // --- layout and drawing
  GridLayout layout() const;
  Int32 colLeft(Int32 x) const;  // in control coordinates
  Int32 colWidth(Int32 x) const;
  Int32 rowTop(Int32 y, const GridLayout& l) const;
  void clampScroll();
  void scrollToRow(Int32 row);
  void scrollToCell(Int32 col, Int32 row);
  // A change that alters what is drawn; a layout change also alters scrolling.
  void repaint();
  void layoutChanged();
  // A change that alters only what one cell draws.
  void cellChanged(const DataGridCell* cell);
  void lock(Boolean b);
  QWidget* widget() const;
};

// The widget (DataGridWidget.cpp).
namespace gridwidget {
QWidget* Make(QWidget* parent, DataGrid* owner);
// Scroll bars, focus policy and a repaint, after a layout change.
void Sync(QWidget* w);
void Repaint(QWidget* w);
void RepaintRect(QWidget* w, const Rect& r);
// The grid goes: the widget stops calling it.
void Orphan(QWidget* w);
}  // namespace gridwidget
