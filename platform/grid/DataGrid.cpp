/*
 * Holds a grid's rows, columns, selection and scroll position in a DataGridCore, with DataGrid as
 * the control in front of it. Cells, columns and rows point weakly at the core, so a change to one
 * of them reaches the grid showing it and does nothing once that grid is gone. The core then
 * brings selection and scroll position back in range and has the Qt widget repaint or sync; while
 * drawing is locked it only notes what to redraw. Geometry is not stored: layout() works it out
 * from the owner's settings on each call. Rows and columns count from 1, and row 0 stands for the
 * header.
 */
#include "platform/grid/DataGrid.h"

#include "platform/grid/DataGridCore.h"

#include <algorithm>
#include <vector>

namespace {

// Every live grid, so that a mutated style shows wherever it is used.
std::vector<std::weak_ptr<DataGridCore>>& liveGrids() {
  // Weak entries keep no grid alive. DataGrid's constructor adds them and Mutate drops the expired
  // ones.
  static std::vector<std::weak_ptr<DataGridCore>> grids;
  return grids;
}

}  // namespace

// ---------------------------------------------------------------------------
// DataGridStyle

DataGridStyle::DataGridStyle() = default;

// Copies the pending and the applied colour alike, so changes of the base not yet mutated stay
// pending in the copy. A nil base gives a default style.
DataGridStyle::DataGridStyle(const Ref<DataGridStyle>& baseStyle) {
  if (!baseStyle) return;
  backColor_ = baseStyle->backColor_;
  hasBackColor_ = baseStyle->hasBackColor_;
  appliedBackColor_ = baseStyle->appliedBackColor_;
  appliedHasBackColor_ = baseStyle->appliedHasBackColor_;
}

// Sets only the pending colour and repaints nothing; Mutate makes it the applied one.
void DataGridStyle::BackColor(Color c) {
  backColor_ = c;
  hasBackColor_ = true;
}

void DataGridStyle::Mutate() {
  appliedBackColor_ = backColor_;
  appliedHasBackColor_ = hasBackColor_;
  auto& grids = liveGrids();
  std::erase_if(grids, [](const std::weak_ptr<DataGridCore>& g) { return g.expired(); });
  for (const auto& g : grids)
    if (auto core = g.lock()) core->repaint();
}

// ---------------------------------------------------------------------------
// Cells, columns, rows

void DataGridCell::changed() const {
  // A cell that belongs to no grid, or whose grid is gone, has nobody to tell.
  if (auto core = core_.lock()) core->cellChanged(this);
}

void DataGridCell::Text(const String& s) {
  if (s == text_) return;
  text_ = s;
  changed();
}

void DataGridCell::Checked(Boolean b) {
  if (b == checked_) return;
  checked_ = b;
  changed();
}

// The cell's own style wins; without one the grid's default applies, and a cell outside a grid has
// nil.
Ref<DataGridStyle> DataGridCell::Style() const {
  if (style_) return style_;
  if (auto core = core_.lock()) return core->defaultStyle;
  return nil;
}

void DataGridCell::Style(const Ref<DataGridStyle>& s) {
  style_ = s;
  changed();
}

void DataGridColumn::Width(Int32 w) {
  // A negative width becomes 0, which hides the column: CellBounds and CellAt pass over it. The
  // width also moves the scroll limits, hence layoutChanged rather than a mere repaint.
  width_ = std::max<Int32>(0, w);
  if (auto core = core_.lock()) core->layoutChanged();
}

void DataGridColumn::CellFactoryID(Int32 id) {
  factory_ = id;
  if (auto core = core_.lock()) core->repaint();
}

Ref<DataGridCell> DataGridRow::Cell(Int32 x) const {
  // Index 0 is refused here; the upper end is left to the array access.
  if (x < 1) throw OutOfBoundsException();
  return cells_(x);
}

// ---------------------------------------------------------------------------
// DataGridCore: structure

Int32 DataGridCore::newColumnWidth() const {
  const Int32 w = owner ? owner->DefaultColumnWidth() : 0;
  return w > 0 ? w : kFallbackColumnWidth;
}

// The row is fitted to the present columns but not yet part of the grid: the caller has to append
// it.
Ref<DataGridRow> DataGridCore::newRow() {
  auto row = New<DataGridRow>();
  adopt(row);
  return row;
}

// Makes the row as long as the column list, dropping or adding cells at its right end. The cells
// that stay are adopted again too, since the row may have been built outside this grid.
void DataGridCore::fitCells(DataGridRow& row) {
  const Int32 n = columns.Ubound();
  while (row.cells_.Ubound() > n) row.cells_.Pop();
  while (row.cells_.Ubound() < n) row.cells_.Append(New<DataGridCell>());
  for (Int32 i = 1; i <= n; ++i) adoptCell(row.cells_(i));
}

void DataGridCore::adopt(const Ref<DataGridRow>& row) {
  row->core_ = self;
  fitCells(*row);
}

void DataGridCore::setCols(Int32 n) {
  n = std::max<Int32>(0, n);
  while (columns.Ubound() > n) columns.Pop();
  while (columns.Ubound() < n) {
    auto c = New<DataGridColumn>();
    c->core_ = self;
    c->width_ = newColumnWidth();
    // The header cell is adopted like a body cell, so that a new header text is reported to this
    // core.
    adoptCell(c->header_);
    columns.Append(c);
  }
  // Must follow the change of columns, because fitCells takes its length from them.
  for (Int32 y = 1; y <= rows.Ubound(); ++y) fitCells(*rows(y));
  changeSelection([] {});
  layoutChanged();
}

void DataGridCore::setRows(Int32 n) {
  n = std::max<Int32>(0, n);
  while (rows.Ubound() > n) {
    // A caller may still hold the row, so it is detached before it leaves the list.
    rows(rows.Ubound())->core_.reset();
    rows.Pop();
  }
  while (rows.Ubound() < n) rows.Append(newRow());
  changeSelection([] {});
  layoutChanged();
}

void DataGridCore::removeRow(Int32 where) {
  if (where < 1 || where > rows.Ubound()) throw OutOfBoundsException();
  rows(where)->core_.reset();
  rows.Remove(where);
  // Keeps the selection on the same rows while they move up. With anchor 2 and corner 5, removing
  // row 1 gives 1 to 4, removing row 3 gives 2 to 4, and removing row 6 changes nothing. Removing
  // the only selected row clears the selection.
  changeSelection([&] {
    if (!selHas) return;
    const Int32 r1 = std::min(anchorRow, cornerRow), r2 = std::max(anchorRow, cornerRow);
    if (where < r1) {
      --anchorRow;
      --cornerRow;
    } else if (where <= r2) {
      if (r1 == r2) {
        selHas = false;
      } else if (anchorRow == r2) {
        // The end with the larger number moves, whichever of anchor and corner that is, so the
        // direction of the selection survives.
        --anchorRow;
      } else {
        --cornerRow;
      }
    }
  });
  layoutChanged();
}

void DataGridCore::insertRow(Int32 where, const Ref<DataGridRow>& row) {
  if (!row) throw NilObjectException();
  // A row already in this grid is moved: it is taken out first, and "where" then counts positions
  // in the grid without it. In a grid of five rows, moving row 2 to 5 makes it the last one.
  for (Int32 y = 1; y <= rows.Ubound(); ++y)
    if (rows(y) == row) {
      removeRow(y);
      break;
    }
  if (where < 1 || where > rows.Ubound() + 1) throw OutOfBoundsException();
  adopt(row);
  rows.Insert(where, row);
  // Ends at or below the new row move down with it. For rows 2 to 4, inserting at 2 gives 3 to 5,
  // while inserting at 3 gives 2 to 5, so the new row joins the selection.
  changeSelection([&] {
    if (!selHas) return;
    if (anchorRow >= where) ++anchorRow;
    if (cornerRow >= where) ++cornerRow;
  });
  layoutChanged();
}

// Row 0, the header, is refused as well.
void DataGridCore::checkCell(Int32 x, Int32 y) const {
  if (x < 1 || x > columns.Ubound() || y < 1 || y > rows.Ubound()) throw OutOfBoundsException();
}

// ---------------------------------------------------------------------------
// DataGridCore: selection

DataGridCore::SelState DataGridCore::selState() const {
  // Without a selection the bounds are all 0, which is what the First and Last methods of
  // DataGridSelection then return. Otherwise anchor and corner, which may lie either way round,
  // are put in ascending order.
  if (!selHas) return SelState{false, 0, 0, 0, 0};
  return SelState{true, std::min(anchorCol, cornerCol), std::min(anchorRow, cornerRow), std::max(anchorCol, cornerCol),
                  std::max(anchorRow, cornerRow)};
}

void DataGridCore::normaliseSelection() {
  if (!selHas) return;
  const Int32 nc = columns.Ubound(), nr = rows.Ubound();
  // A selection that starts beyond the grid is dropped; one that only reaches beyond it is cut.
  // Rows 3 to 8 become 3 to 5 in a grid of five rows and vanish in a grid of two. The test for an
  // empty grid must also come first, as std::clamp needs a lower limit no greater than the upper.
  if (nc < 1 || nr < 1 || std::min(anchorRow, cornerRow) > nr || std::min(anchorCol, cornerCol) > nc) {
    selHas = false;
    return;
  }
  anchorRow = std::clamp(anchorRow, 1, nr);
  cornerRow = std::clamp(cornerRow, 1, nr);
  anchorCol = std::clamp(anchorCol, 1, nc);
  cornerCol = std::clamp(cornerCol, 1, nc);
}

void DataGridCore::selectionChanged() {
  repaint();
  if (owner) {
    // The handler may let go of the last reference to the grid; this one keeps it alive until the
    // event returns.
    auto keep = owner->shared_from_this();
    owner->Event_SelectionChanged();
  }
}

// Extending moves only the corner and leaves the anchor where the selection began; with nothing
// selected it starts a new selection. Whole-row selection then overrides the columns in both
// cases.
void DataGridCore::select(Int32 col, Int32 row, Boolean extend) {
  changeSelection([&] {
    if (extend && selHas) {
      cornerCol = col;
      cornerRow = row;
    } else {
      selHas = true;
      anchorCol = cornerCol = col;
      anchorRow = cornerRow = row;
    }
    if (owner && owner->SelectEntireRow()) {
      anchorCol = 1;
      cornerCol = columns.Ubound();
    }
  });
}

// ---------------------------------------------------------------------------
// DataGridCore: layout

Int32 DataGridCore::colWidth(Int32 x) const { return columns(x)->Width(); }

// Works out the sizes of header, columns and rows, which scroll bars show, and how far each
// direction scrolls. The scroll limits do not depend on a bar being allowed, so a grid without
// bars can still be scrolled by code.
GridLayout DataGridCore::layout() const {
  GridLayout l;
  if (!owner) return l;
  // At least 1, because CellAt and lock divide by the row height.
  l.rowH = std::max<Int32>(1, owner->DefaultRowHeight());
  l.headerH = owner->HasHeader() ? l.rowH + 2 : 0;
  const Int32 frozen = std::clamp<Int32>(owner->FreezeCols(), 0, columns.Ubound());
  for (Int32 x = 1; x <= columns.Ubound(); ++x) (x <= frozen ? l.frozenW : l.scrollW) += colWidth(x);
  l.contentH = rows.Ubound() * l.rowH;
  Int32 w = owner->Width(), h = owner->Height();
  const bool canV = owner->VerticalScrollbar(), canH = owner->HorizontalScrollbar();
  // Each bar takes room that may make the other necessary, so the vertical one is tested again
  // once the horizontal one shows. Take height 190, header 22 and eight rows of 20: the rows need
  // 160 of 168 and fit, but not after a horizontal bar more than 8 high. No third test is needed,
  // as both bars are then on.
  l.vbar = canV && l.contentH > h - l.headerH;
  if (l.vbar) w -= kScrollBar;
  l.hbar = canH && l.frozenW + l.scrollW > w;
  if (l.hbar) {
    h -= kScrollBar;
    if (!l.vbar && canV && l.contentH > h - l.headerH) {
      l.vbar = true;
      w -= kScrollBar;
    }
  }
  l.width = std::max<Int32>(0, w);
  l.height = std::max<Int32>(0, h);
  l.vmax = std::max<Int32>(0, l.contentH - (l.height - l.headerH));
  // Frozen columns stay put, so only the other columns scroll, in the width that the frozen ones
  // leave.
  l.hmax = std::max<Int32>(0, l.scrollW - (l.width - l.frozenW));
  return l;
}

// Only columns after the frozen ones move with hscroll. They can slide beneath the frozen ones,
// which CellBounds and CellAt have to allow for.
Int32 DataGridCore::colLeft(Int32 x) const {
  const Int32 frozen = std::clamp<Int32>(owner ? owner->FreezeCols() : 0, 0, columns.Ubound());
  Int32 left = 0;
  for (Int32 i = 1; i < x; ++i) left += colWidth(i);
  return x <= frozen ? left : left - hscroll;
}

// The header stays at the top. With header 22, row height 20 and vscroll 30, row 3 starts at 22 +
// 40 - 30 = 32.
Int32 DataGridCore::rowTop(Int32 y, const GridLayout& l) const {
  if (y == 0) return 0;
  return l.headerH + (y - 1) * l.rowH - vscroll;
}

void DataGridCore::clampScroll() {
  const GridLayout l = layout();
  vscroll = std::clamp(vscroll, 0, l.vmax);
  hscroll = std::clamp(hscroll, 0, l.hmax);
}

// Scrolls no further than needed. With rows of 20 and 100 visible from 0, row 7 spans 120 to 140,
// so vscroll becomes 40. The visible height counts as at least one row, so in a lower view the
// row's top is shown.
void DataGridCore::scrollToRow(Int32 row) {
  const GridLayout l = layout();
  const Int32 top = (row - 1) * l.rowH, visible = std::max<Int32>(l.rowH, l.height - l.headerH);
  if (top < vscroll) vscroll = top;
  else if (top + l.rowH > vscroll + visible) vscroll = top + l.rowH - visible;
  clampScroll();
}

void DataGridCore::scrollToCell(Int32 col, Int32 row) {
  scrollToRow(row);
  const GridLayout l = layout();
  const Int32 frozen = std::clamp<Int32>(owner->FreezeCols(), 0, columns.Ubound());
  // A frozen column needs no sideways scrolling. For the others the left edge is measured from the
  // first scrolling column, the same origin as hscroll.
  if (col > frozen) {
    Int32 left = 0;
    for (Int32 i = frozen + 1; i < col; ++i) left += colWidth(i);
    const Int32 visible = std::max<Int32>(1, l.width - l.frozenW);
    if (left < hscroll) hscroll = left;
    else if (left + colWidth(col) > hscroll + visible) hscroll = left + colWidth(col) - visible;
    clampScroll();
  }
  repaint();
  if (QWidget* w = widget()) gridwidget::Sync(w);
}

QWidget* DataGridCore::widget() const { return owner ? owner->widget() : nullptr; }

void DataGridCore::repaint() {
  if (locked) {
    lockedRepaintAll = true;
    return;
  }
  if (QWidget* w = widget()) gridwidget::Repaint(w);
}

void DataGridCore::layoutChanged() {
  // Done even while locked, so that scroll values read before the unlock already fit the new
  // structure; only the widget waits.
  clampScroll();
  if (locked) {
    lockedRepaintAll = true;
    return;
  }
  if (QWidget* w = widget()) gridwidget::Sync(w);
}

void DataGridCore::cellChanged(const DataGridCell* cell) {
  if (!locked) {
    repaint();
  } else if (!lockedRepaintAll) {
    // The pointers serve only for comparison in lock and are never followed, so a cell may be gone
    // by then. Once a full repaint is due, single cells need no noting.
    lockedCells.insert(cell);
  }
}

void DataGridCore::lock(Boolean b) {
  // Locks are not counted: a second lock changes nothing, and one unlock ends it.
  if (locked == b) return;
  locked = b;
  if (b) {
    lockedRepaintAll = false;
    lockedCells.clear();
    return;
  }
  // Taken out before anything is drawn; the clear is needed because a moved-from set has no
  // specified content.
  const std::unordered_set<const DataGridCell*> cells = std::move(lockedCells);
  lockedCells.clear();
  if (lockedRepaintAll || !owner) {
    layoutChanged();
    return;
  }
  // Only cells changed (the "Value" column at every cursor move): those on
  // view are drawn again, nothing else.
  QWidget* w = widget();
  if (!w || cells.empty()) return;
  // A changed header cell leads to a repaint of the whole grid, and the search for single cells
  // ends.
  for (Int32 x = 1; x <= columns.Ubound(); ++x)
    if (cells.count(columns(x)->Header().get())) {
      gridwidget::Repaint(w);
      return;
    }
  const GridLayout l = layout();
  // Only rows on view are searched. With header 22, height 122, row height 20 and vscroll 40 these
  // are rows 3 to 8; row 8 starts just at the lower edge, and CellBounds gives an empty rectangle
  // for it.
  const Int32 firstRow = std::max<Int32>(1, vscroll / l.rowH + 1);
  const Int32 lastRow = std::min<Int32>(rows.Ubound(), (vscroll + std::max(0, l.height - l.headerH)) / l.rowH + 1);
  for (Int32 y = firstRow; y <= lastRow; ++y)
    for (Int32 x = 1; x <= rows(y)->Count(); ++x)
      if (cells.count(rows(y)->cells_(x).get())) {
        // Held to the cell area, so that the scroll bars are not drawn again.
        const Rect r = owner->CellBounds(x, y);
        const Int32 right = std::min(r.Left + r.Width, l.width), bottom = std::min(r.Top + r.Height, l.height);
        gridwidget::RepaintRect(w, Rect{r.Left, r.Top, right - r.Left, bottom - r.Top});
      }
}

// ---------------------------------------------------------------------------
// DataGridSelection

namespace {
// A selection object can outlive its grid, and using it then raises NilObjectException. The
// reference returned does not keep the core alive; the grid does.
DataGridCore& coreOf(const std::weak_ptr<DataGridCore>& w) {
  auto core = w.lock();
  if (!core) throw NilObjectException();
  return *core;
}
}  // namespace

Int32 DataGridSelection::FirstSelectedRow() const { return coreOf(core_).selState().r1; }
Int32 DataGridSelection::LastSelectedRow() const { return coreOf(core_).selState().r2; }
Int32 DataGridSelection::FirstSelectedColumn() const { return coreOf(core_).selState().c1; }
Int32 DataGridSelection::LastSelectedColumn() const { return coreOf(core_).selState().c2; }

void DataGridSelection::Set(Int32 column, Int32 row) {
  DataGridCore& core = coreOf(core_);
  core.checkCell(column, row);
  core.select(column, row, false);
}

void DataGridSelection::Clear() {
  DataGridCore& core = coreOf(core_);
  // Anchor and corner keep their old numbers, which mean nothing while selHas is false.
  core.changeSelection([&] { core.selHas = false; });
}

Boolean DataGridSelection::IsSelected(Int32 column, Int32 row) const {
  // Both ends are included, and a position outside the grid is simply not selected.
  const auto s = coreOf(core_).selState();
  return s.has && column >= s.c1 && column <= s.c2 && row >= s.r1 && row <= s.r2;
}

// ---------------------------------------------------------------------------
// DataGrid

DataGrid::DataGrid() : core_(std::make_shared<DataGridCore>()), selection_(New<DataGridSelection>()) {
  // A plain pointer back to the grid, valid until the destructor clears it.
  core_->owner = this;
  core_->self = core_;
  selection_->core_ = core_;
  liveGrids().push_back(core_);
}

DataGrid::~DataGrid() {
  // The widget is orphaned while the core still knows its owner, since widget() finds it through
  // that pointer. Clearing the owner afterwards makes later calls on a core still held elsewhere
  // find no grid.
  if (QWidget* w = widget()) gridwidget::Orphan(w);
  core_->owner = nullptr;
}

Ref<DataGridColumn> DataGrid::Column(Int32 x) const {
  if (x < 1) throw OutOfBoundsException();
  return core_->columns(x);
}

Int32 DataGrid::Cols() const { return core_->columns.Ubound(); }
void DataGrid::Cols(Int32 n) { core_->setCols(n); }
Int32 DataGrid::Rows() const { return core_->rows.Ubound(); }
void DataGrid::Rows(Int32 n) { core_->setRows(n); }

void DataGrid::AppendRow(const String& text) {
  auto row = core_->newRow();
  // In a grid without columns the row has no cell to take the text, which is then dropped. The
  // selection needs no adjusting, as a row at the end moves no other.
  if (row->Count() >= 1) row->Cell(1)->Text(text);
  core_->rows.Append(row);
  core_->layoutChanged();
}

Ref<DataGridCell> DataGrid::Cell(Int32 x, Int32 y) const {
  core_->checkCell(x, y);
  return core_->rows(y)->Cell(x);
}

Ref<DataGridCell> DataGrid::WritableCell(Int32 x, Int32 y) const { return Cell(x, y); }

String DataGrid::CellText(Int32 x, Int32 y) const { return Cell(x, y)->Text(); }
void DataGrid::CellText(Int32 x, Int32 y, const String& text) { Cell(x, y)->Text(text); }

Ref<DataGridRow> DataGrid::Row(Int32 y) const {
  if (y < 1) throw OutOfBoundsException();
  return core_->rows(y);
}

void DataGrid::RemoveRow(Int32 where) { core_->removeRow(where); }
void DataGrid::InsertRow(Int32 where, const Ref<DataGridRow>& row) { core_->insertRow(where, row); }

Ref<DataGridSelection> DataGrid::Selection() const { return selection_; }

Int32 DataGrid::VScrollValue() const { return core_->vscroll; }
void DataGrid::VScrollValue(Int32 v) {
  // A value out of range is brought to the nearest limit, so the value read back can differ from
  // the one set.
  core_->vscroll = v;
  core_->clampScroll();
  core_->layoutChanged();
}
Int32 DataGrid::HScrollValue() const { return core_->hscroll; }
void DataGrid::HScrollValue(Int32 v) {
  core_->hscroll = v;
  core_->clampScroll();
  core_->layoutChanged();
}

Boolean DataGrid::LockDrawing() const { return core_->locked; }
void DataGrid::LockDrawing(Boolean b) { core_->lock(b); }

// Gives the full rectangle of a cell that is at least partly on view, not cut to the visible part,
// and an empty one otherwise. Row 0 asks for the header.
Rect DataGrid::CellBounds(Int32 x, Int32 y) const {
  const GridLayout l = core_->layout();
  if (x < 1 || x > Cols() || y < 0 || y > Rows() || (y == 0 && l.headerH == 0)) return Rect{};
  Rect r{core_->colLeft(x), core_->rowTop(y, l), core_->colWidth(x), y == 0 ? l.headerH : l.rowH};
  const Int32 frozen = std::clamp<Int32>(FreezeCols(), 0, Cols());
  // Scrolling columns count as visible only right of the frozen ones, and body rows only below the
  // header.
  const Int32 minX = x <= frozen ? 0 : l.frozenW, minY = y == 0 ? 0 : l.headerH;
  if (r.Width <= 0 || r.Left + r.Width <= minX || r.Left >= l.width || r.Top + r.Height <= minY || r.Top >= l.height)
    return Rect{};
  return r;
}

// Column and row are found separately, each -1 when there is none: below the last row the column
// is still given. The header gives row 0.
void DataGrid::CellAt(Int32 x, Int32 y, Int32& column, Int32& row) const {
  const GridLayout l = core_->layout();
  column = -1;
  row = -1;
  if (x < 0 || y < 0 || x >= l.width || y >= l.height) return;
  if (y < l.headerH) {
    row = 0;
  } else {
    // Inverse of rowTop: with header 22, row height 20 and vscroll 30, y 35 gives 43 / 20 + 1 = 3.
    // The 64-bit sum cannot overflow.
    const Int64 r = (Int64(y) - l.headerH + core_->vscroll) / l.rowH + 1;
    if (r <= Rows()) row = static_cast<Int32>(r);
  }
  const Int32 frozen = std::clamp<Int32>(FreezeCols(), 0, Cols());
  for (Int32 c = 1; c <= Cols(); ++c) {
    // Within the frozen width a scrolled column may lie underneath, and it must not be hit.
    if (c > frozen && x < l.frozenW) break;
    const Int32 left = core_->colLeft(c);
    if (x >= left && x < left + core_->colWidth(c)) {
      column = c;
      break;
    }
  }
}

void DataGrid::SettingsChanged() {
  // Cuts the selection to the grid without raising SelectionChanged.
  core_->normaliseSelection();
  core_->layoutChanged();
}

void DataGrid::Event_Open() {
  if (Open) Open(*this);
}

void DataGrid::Event_CellAction(const Ref<DataGridCell>& cell, Int32 cellX, Int32 cellY, Int32 popUpX, Int32 popUpY) {
  if (CellAction) CellAction(*this, cell, cellX, cellY, popUpX, popUpY);
}

void DataGrid::Event_CellDblClick(Int32 cellX, Int32 cellY, Int32 x, Int32 y) {
  if (CellDblClick) CellDblClick(*this, cellX, cellY, x, y);
}

void DataGrid::Event_SelectionChanged() {
  if (SelectionChanged) SelectionChanged(*this);
}

Boolean DataGrid::Event_KeyDown(Int32 charCode, Int32 keyCode, Int32 modifiers) {
  // Without a bound handler the answer is False.
  return KeyDown ? KeyDown(*this, charCode, keyCode, modifiers) : false;
}

void DataGrid::RaiseOpen() { Event_Open(); }

QWidget* DataGrid::CreateWidget(QWidget* parent) { return gridwidget::Make(parent, this); }

void DataGrid::ApplyToWidget() {
  RectControl::ApplyToWidget();
  if (QWidget* w = widget()) gridwidget::Sync(w);
}
