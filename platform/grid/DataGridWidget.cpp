// The grid's widget: paints the core's cells and turns mouse, wheel and key
// input into selection changes, scrolling and the grid's events.
#include "platform/KeyCodes.h"
#include "platform/desktop/QtAccess.h"
#include "platform/grid/DataGridCore.h"

#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

using namespace qtaccess;

namespace {

const QColor kHeaderFill(236, 236, 236);
const QColor kHeaderLine(154, 154, 154);
const QColor kDefaultGridLine(208, 208, 208);
const QColor kFrame(128, 128, 128);
const QColor kFocusRing(91, 155, 213);
const QColor kCheckBorder(112, 112, 112);

// Holds only input and paint state of its own; cells, selection and scroll positions are read from
// and written to owner_'s core. The widget can outlive its grid, so handlers test owner_ before
// they reach the core.
class GridWidget : public QWidget {
public:
  GridWidget(QWidget* parent, DataGrid* owner) : QWidget(parent), owner_(owner) {
    // Qt then skips erasing the background, so paintEvent has to cover the whole widget itself,
    // which is why it starts by filling rect().
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* b : {vbar_, hbar_}) {
      // A click on a scroll bar must not take the keyboard focus from the grid. The bars stay
      // hidden until sync finds that the layout needs them.
      b->setFocusPolicy(Qt::NoFocus);
      b->hide();
    }
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { scrolled(v, true); });
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { scrolled(v, false); });
  }

  // Not owned, and null once gridwidget::Orphan has run.
  DataGrid* owner_;

  // Pushes the core's scroll positions and layout into the two bars, never the other way round.
  // Scrolling is clamped first so that the values handed to the bars belong to the current
  // content.
  void sync() {
    if (!owner_) return;
    DataGridCore& core = owner_->core();
    core.clampScroll();
    const GridLayout l = core.layout();
    // setRange and setValue emit valueChanged, which would come back through scrolled. With the
    // bar at 300, core.vscroll at 120 and a new vmax of 200, setRange moves the bar to 200;
    // unguarded, that would overwrite the 120 before setValue could apply it.
    syncing_ = true;
    const int sb = DataGridCore::kScrollBar;
    vbar_->setVisible(l.vbar);
    if (l.vbar) {
      vbar_->setGeometry(width() - sb, 0, sb, l.height);
      vbar_->setRange(0, l.vmax);
      vbar_->setSingleStep(l.rowH);
      // One page is the height left for rows, but at least one row: a cell area of 300 with a
      // header of 20 pages by 280.
      vbar_->setPageStep(std::max(l.rowH, l.height - l.headerH));
      // Without tracking the bar reports its value only when the slider is let go, so the cells
      // stay still during the drag.
      vbar_->setTracking(owner_->LiveScroll());
      vbar_->setValue(core.vscroll);
    }
    hbar_->setVisible(l.hbar);
    if (l.hbar) {
      hbar_->setGeometry(0, height() - sb, l.width, sb);
      hbar_->setRange(0, l.hmax);
      hbar_->setSingleStep(20);
      hbar_->setPageStep(std::max(20, l.width - l.frozenW));
      hbar_->setTracking(owner_->LiveScroll());
      hbar_->setValue(core.hscroll);
    }
    syncing_ = false;
    update();
  }

protected:
  bool event(QEvent* e) override {
    // The grid's own keys come before the menu shortcuts on them.
    if (e->type() == QEvent::ShortcutOverride && owner_) {
      auto* k = static_cast<QKeyEvent*>(e);
      const bool arrows = k->key() == Qt::Key_Up || k->key() == Qt::Key_Down;
      const bool edit = (k->modifiers() & Qt::ControlModifier) &&
                        (k->key() == Qt::Key_C || k->key() == Qt::Key_X || k->key() == Qt::Key_V);
      // Accepting the override makes Qt deliver the key as a normal key press instead of running a
      // shortcut. KeyDown is not raised here for these keys; keyPressEvent does that.
      if (arrows || edit) {
        e->accept();
        return true;
      }
      // Every other key reaches KeyDown before a menu shortcut on it: a key
      // that KeyDown takes runs no shortcut. Tab keeps moving the focus.
      if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab) {
        bool raised = false;
        const bool handled = keyDown(k, raised);
        // The answer is kept even when it was False, since an unhandled key that matches no
        // shortcut still arrives at keyPressEvent and must not raise KeyDown twice.
        if (raised) asked_ = {k->key(), k->modifiers(), k->timestamp(), handled, true};
        if (handled) {
          e->accept();
          return true;
        }
        // Left ignored, the key is free for a menu shortcut. Returning true only says that the
        // event was dealt with here.
        e->ignore();
        return true;
      }
    }
    // A key that ran a shortcut sends no key press to collect its answer, so a leftover answer is
    // dropped with the focus.
    if (e->type() == QEvent::FocusOut) asked_ = {};
    return QWidget::event(e);
  }

  void resizeEvent(QResizeEvent*) override { sync(); }
  // The frame colour and the inactive selection colour both depend on hasFocus(), so gaining or
  // losing focus redraws the grid.
  void focusInEvent(QFocusEvent*) override { update(); }
  void focusOutEvent(QFocusEvent*) override { update(); }

  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

private:
  // Raises KeyDown for the key (raised: there was a key to raise it for);
  // true when the handler took it.
  bool keyDown(QKeyEvent* e, bool& raised);
  // The key that KeyDown already had before the shortcuts, and its answer:
  // the key press that follows does not raise it again.
  struct AskedKey {
    int key = 0;
    Qt::KeyboardModifiers mods;
    // Tells this press from a later press or auto-repeat of the same key, which has to raise
    // KeyDown again.
    quint64 time = 0;
    bool handled = false;
    bool valid = false;
  };
  AskedKey asked_;
  // Takes a bar's new value into the core when the user moved it. Scrolling leaves the layout as
  // it was, so a repaint is enough and sync is not called.
  void scrolled(int v, bool vertical) {
    if (syncing_ || !owner_) return;
    DataGridCore& core = owner_->core();
    (vertical ? core.vscroll : core.hscroll) = v;
    update();
  }
  // Needs x and y inside the grid, and the painter's font and clip already set. It changes the
  // pen, so the caller sets its own again afterwards.
  void paintCell(QPainter& p, DataGridCore& core, Int32 x, Int32 y, const QRect& r);
  // The text as it fits the width in the painter's font, elided at the right.
  QString elided(const QPainter& p, const QString& text, int width);
  // Elided texts by text and width, valid only for elidedFont_; elided empties it when the
  // painter's font differs.
  QHash<std::pair<QString, int>, QString> elided_;
  QFont elidedFont_;
  void paintHeader(QPainter& p, DataGridCore& core, Int32 x, const QRect& r);
  // The cell under a point, clamped into the grid (for drags).
  void clampedCellAt(QPoint pt, Int32& col, Int32& row) const;

  QScrollBar* vbar_;
  QScrollBar* hbar_;
  bool syncing_ = false;
  // True from a press that selected a cell under AreaSelection until the left button is released.
  // A press on a check box returns before setting it, so it starts no drag selection.
  bool dragging_ = false;
};

QFont gridFont(const DataGrid& g) { return MakeFont(g.StartupMacFont(), g.StartupMacFontSize(), false, false, false); }

void GridWidget::paintCell(QPainter& p, DataGridCore& core, Int32 x, Int32 y, const QRect& r) {
  DataGrid& g = *owner_;
  const Ref<DataGridCell> cell = core.rows(y)->Cell(x);
  const Ref<DataGridStyle> style = cell->Style();
  const bool selected = g.Selection()->IsSelected(x, y);
  QColor fill = ToQColor(y % 2 == 1 ? g.CellOddColor() : g.CellEvenColor());
  // A cell's own back colour wins over the selection colour, so a selected cell with such a style
  // keeps its fill. Only the applied values are read, so edits to a style stay invisible until
  // Mutate.
  if (style && style->AppliedHasBackColor()) {
    fill = ToQColor(style->AppliedBackColor());
  } else if (selected) {
    // The inactive colour needs both its setting and a grid without focus; otherwise the normal
    // selection colour applies, and failing that the system's highlight.
    if (g.HasInactiveSelectionColor() && !hasFocus()) fill = ToQColor(g.InactiveSelectionColor());
    else if (g.HasSelectionColor()) fill = ToQColor(g.SelectionColor());
    else fill = palette().color(QPalette::Highlight);
  }
  p.fillRect(r, fill);

  if (core.columns(x)->CellFactoryID() == DataGrid::CheckBoxCells) {
    // The box is at most 11 pixels and keeps a pixel free on each side. A cell of 60 by 16 gives
    // min(11, 58, 14) = 11, placed 24 from the left and 2 from the top; under 3 pixels no box is
    // drawn.
    const int s = std::min({11, r.width() - 2, r.height() - 2});
    if (s < 3) return;
    const QRect box(r.x() + (r.width() - s) / 2, r.y() + (r.height() - s) / 2, s, s);
    p.fillRect(box, Qt::white);
    p.setPen(kCheckBorder);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
    // smaller rectangle.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (cell->Checked()) {
      p.setPen(QPen(Qt::black, 2));
      p.setRenderHint(QPainter::Antialiasing, true);
      // The tick runs from a down to b and up to c, as fractions of the box so that it shrinks
      // with it.
      const QPointF a(box.x() + s * 0.22, box.y() + s * 0.52), b(box.x() + s * 0.42, box.y() + s * 0.74),
          c(box.x() + s * 0.80, box.y() + s * 0.24);
      p.drawLine(a, b);
      p.drawLine(b, c);
      p.setRenderHint(QPainter::Antialiasing, false);
    }
    // Text set on a check-box cell is not drawn.
    return;
  }
  const String text = cell->Text();
  if (text.empty()) return;
  p.setPen(selected && g.HasSelectedTextColor() ? ToQColor(g.SelectedTextColor()) : QColor(Qt::black));
  const QRect tr = r.adjusted(3, 0, -3, 0);
  p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft, elided(p, ToShownQString(text), std::max(0, tr.width())));
}

QString GridWidget::elided(const QPainter& p, const QString& text, int width) {
  // The same few texts come back again and again (a playing log's values).
  if (p.font() != elidedFont_) {
    elided_.clear();
    elidedFont_ = p.font();
  }
  const auto key = std::make_pair(text, width);
  if (auto it = elided_.constFind(key); it != elided_.constEnd()) return it.value();
  // Emptying the whole cache at 4096 entries bounds its memory; texts still on screen are simply
  // measured again.
  if (elided_.size() >= 4096) elided_.clear();
  return elided_.insert(key, p.fontMetrics().elidedText(text, Qt::ElideRight, width)).value();
}

void GridWidget::paintHeader(QPainter& p, DataGridCore& core, Int32 x, const QRect& r) {
  p.fillRect(r, kHeaderFill);
  p.setPen(kHeaderLine);
  p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  const String text = core.columns(x)->Header()->Text();
  if (text.empty()) return;
  p.setPen(Qt::black);
  // The bottom is one pixel shorter to keep the text off the header's lower line.
  const QRect tr = r.adjusted(2, 0, -2, -1);
  p.drawText(tr, Qt::AlignVCenter | Qt::AlignLeft,
             p.fontMetrics().elidedText(ToShownQString(text), Qt::ElideRight, std::max(0, tr.width())));
}

void GridWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // An orphaned widget still has to fill itself, because Qt no longer erases it.
  if (!owner_) {
    p.fillRect(rect(), Qt::white);
    return;
  }
  DataGrid& g = *owner_;
  DataGridCore& core = g.core();
  const GridLayout l = core.layout();
  p.fillRect(rect(), g.HasBackColor() ? ToQColor(g.BackColor()) : QColor(Qt::white));
  p.setFont(gridFont(g));

  const Int32 cols = core.columns.Ubound(), rows = core.rows.Ubound();
  // FreezeCols can be set to any number, also beyond the columns there are; the clamp keeps both
  // column loops in range.
  const Int32 frozen = std::clamp<Int32>(g.FreezeCols(), 0, cols);
  const QColor lineColor = g.HasCellGridLineColor() ? ToQColor(g.GridLineColor()) : kDefaultGridLine;
  // With vscroll 40 and rows of 16, 40 / 16 + 1 = 3: row 3 covers 32 to 47 and is the first one
  // partly in view.
  const Int32 firstRow = std::max<Int32>(1, core.vscroll / l.rowH + 1);
  // With 80 pixels for rows, (40 + 80) / 16 + 1 = 8. When the sum is an exact multiple this counts
  // one row too many at most, and the clip hides it.
  const Int32 lastRow = std::min<Int32>(rows, (core.vscroll + std::max(0, l.height - l.headerH)) / l.rowH + 1);

  // Scrolled columns first, clipped right of the frozen ones; then the frozen.
  for (int pass = 0; pass < 2; ++pass) {
    const bool frozenPass = pass == 1;
    const QRect clip(frozenPass ? 0 : l.frozenW, l.headerH, frozenPass ? l.frozenW : l.width - l.frozenW,
                     l.height - l.headerH);
    if (clip.width() <= 0 || clip.height() <= 0) continue;
    p.setClipRect(clip);
    for (Int32 x = frozenPass ? 1 : frozen + 1; x <= (frozenPass ? frozen : cols); ++x) {
      const Int32 left = core.colLeft(x), w = core.colWidth(x);
      // QRect's right() is the last pixel inside, so + 1 gives the edge. For a clip of 100 to 299,
      // a column starting at 300 or one ending at 100 is skipped.
      if (w <= 0 || left >= clip.right() + 1 || left + w <= clip.left()) continue;
      for (Int32 y = firstRow; y <= lastRow; ++y) {
        const QRect r(left, core.rowTop(y, l), w, l.rowH);
        // Only the cells that need it: a cursor move redraws one column.
        if (!r.intersects(e->rect())) continue;
        paintCell(p, core, x, y, r);
        // The lines lie on the cell's own last pixel row and column, so redrawing one cell also
        // restores its grid lines.
        p.setPen(lineColor);
        if (g.HorizontalGrid()) p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (g.VerticalGrid()) p.drawLine(r.right(), r.top(), r.right(), r.bottom());
      }
    }
  }

  if (l.headerH > 0) {
    for (int pass = 0; pass < 2; ++pass) {
      const bool frozenPass = pass == 1;
      const QRect clip(frozenPass ? 0 : l.frozenW, 0, frozenPass ? l.frozenW : l.width - l.frozenW, l.headerH);
      if (clip.width() <= 0) continue;
      p.setClipRect(clip);
      // No column paints the strip right of the last one, so the header colour goes down first.
      if (!frozenPass) p.fillRect(clip, kHeaderFill);
      for (Int32 x = frozenPass ? 1 : frozen + 1; x <= (frozenPass ? frozen : cols); ++x) {
        const Int32 left = core.colLeft(x), w = core.colWidth(x);
        if (w > 0) paintHeader(p, core, x, QRect(left, 0, w, l.headerH));
      }
    }
  }
  p.setClipping(false);
  if (l.vbar && l.headerH > 0) p.fillRect(QRect(l.width, 0, DataGridCore::kScrollBar, 0), kHeaderFill);
  if (l.vbar && l.hbar)
    p.fillRect(QRect(l.width, l.height, DataGridCore::kScrollBar, DataGridCore::kScrollBar),
               palette().color(QPalette::Window));
  // Drawn last and unclipped, so that cells and header cannot cover the frame.
  p.setPen(hasFocus() && g.UseFocusRing() ? kFocusRing : kFrame);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// A pointer above the rows counts as the top visible row, one below the last row as the last row,
// and one past the last column as the last column. In a grid without rows or columns the result
// stays below 1, which the caller checks.
void GridWidget::clampedCellAt(QPoint pt, Int32& col, Int32& row) const {
  DataGridCore& core = owner_->core();
  const GridLayout l = core.layout();
  const int x = std::clamp(pt.x(), 0, std::max(0, l.width - 1));
  const int y = std::clamp(pt.y(), l.headerH, std::max(l.headerH, l.height - 1));
  owner_->CellAt(x, y, col, row);
  if (row < 1) row = core.rows.Ubound();
  if (col < 1) col = pt.x() <= 0 ? 1 : core.columns.Ubound();
}

// The bits add up: Shift with Control gives 1 + 2 = 3. On macOS Qt reports the Cmd key as
// ControlModifier.
Int32 modifierBits(Qt::KeyboardModifiers m) {
  Int32 bits = 0;
  if (m & Qt::ShiftModifier) bits |= DataGrid::ShiftModifier;
  if (m & Qt::ControlModifier) bits |= DataGrid::ControlModifier;
  if (m & Qt::AltModifier) bits |= DataGrid::OptionModifier;
  return bits;
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
  e->accept();
  if (!owner_ || e->button() != Qt::LeftButton) return;
  DataGrid* g = owner_;
  // Event handlers may let go of the grid; this reference keeps it alive until the function
  // returns.
  auto keep = g->shared_from_this();
  if (g->GetFocusOnClick()) g->SetFocus();
  const QPoint pt = e->position().toPoint();
  Int32 col = -1, row = -1;
  g->CellAt(pt.x(), pt.y(), col, row);
  if (col < 1 || row < 1) return;
  DataGridCore& core = g->core();
  if (core.columns(col)->CellFactoryID() == DataGrid::CheckBoxCells) {
    const Ref<DataGridCell> cell = core.rows(row)->Cell(col);
    // Toggled before the event, so the handler reads the new state. The selection is left as it
    // was.
    cell->Checked(!cell->Checked());
    Dispatch([&] { g->Event_CellAction(cell, col, row, pt.x(), pt.y()); });
    return;
  }
  const bool extend = g->AreaSelection() && (e->modifiers() & Qt::ShiftModifier);
  Dispatch([&] { core.select(col, row, extend); });
  dragging_ = g->AreaSelection();
}

void GridWidget::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  // The button is tested as well, so a drag whose release never arrived here does not go on
  // selecting.
  if (!owner_ || !dragging_ || !(e->buttons() & Qt::LeftButton)) return;
  DataGrid* g = owner_;
  auto keep = g->shared_from_this();
  Int32 col = 0, row = 0;
  clampedCellAt(e->position().toPoint(), col, row);
  if (col < 1 || row < 1) return;
  Dispatch([&] {
    g->core().select(col, row, true);
    g->core().scrollToCell(col, row);
  });
}

void GridWidget::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (e->button() == Qt::LeftButton) dragging_ = false;
}

// Qt sends this in place of the second press, and it does not call mousePressEvent as QWidget's
// default would. The second click therefore neither toggles a check box nor selects again.
void GridWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  e->accept();
  if (!owner_ || e->button() != Qt::LeftButton) return;
  DataGrid* g = owner_;
  auto keep = g->shared_from_this();
  const QPoint pt = e->position().toPoint();
  Int32 col = -1, row = -1;
  g->CellAt(pt.x(), pt.y(), col, row);
  Dispatch([&] { g->Event_CellDblClick(col, row, pt.x(), pt.y()); });
}

void GridWidget::wheelEvent(QWheelEvent* e) {
  if (!owner_) return;
  DataGridCore& core = owner_->core();
  const GridLayout l = core.layout();
  const QPoint d = e->angleDelta();
  const bool sideways = d.x() != 0 || (e->modifiers() & Qt::ShiftModifier);
  // A wheel notch is 120 units. One notch up with rows of 16 lowers vscroll by 3 * 16 = 48; with
  // Shift the same notch moves 40 pixels sideways.
  const int notches = (sideways && d.x() != 0 ? d.x() : d.y()) / 120;
  if (sideways) core.hscroll -= notches * 40;
  else core.vscroll -= notches * 3 * l.rowH;
  core.clampScroll();
  sync();
  e->accept();
}

bool GridWidget::keyDown(QKeyEvent* e, bool& raised) {
  raised = false;
  const String key = KeyDownText(*e, owner_ != nullptr);
  if (key.empty()) return false;
  raised = true;
  DataGrid* g = owner_;
  auto keep = g->shared_from_this();
  const unsigned char first = static_cast<unsigned char>(key[0]);
  // A first byte from 0x80 up belongs to a longer character, so the text is decoded and its first
  // UTF-16 unit used: é gives 233, not its first byte.
  const Int32 charCode = first < 0x80 ? first : static_cast<Int32>(ToQString(key).at(0).unicode());
  const Int32 mods = modifierBits(e->modifiers());
  const Int32 keyCode = static_cast<Int32>(e->key());
  return DispatchBool([&] { return g->Event_KeyDown(charCode, keyCode, mods); }, false);
}

void GridWidget::keyPressEvent(QKeyEvent* e) {
  const AskedKey asked = asked_;
  // The stored answer serves one key press at most, so it is cleared before any handler can run.
  asked_ = {};
  bool handled = false;
  // A letter was usually asked about before the shortcuts and reuses that answer. An up or down
  // arrow was accepted there without asking, so KeyDown is raised for it now.
  if (asked.valid && asked.key == e->key() && asked.mods == e->modifiers() && asked.time == e->timestamp()) {
    handled = asked.handled;
  } else {
    bool raised = false;
    handled = keyDown(e, raised);
    if (!raised) return;
  }
  if (handled) {
    e->accept();
    return;
  }
  // The grid's own keys: plain arrows move the selection.
  const Int32 mods = modifierBits(e->modifiers());
  // Shift alone may pass, because it extends the selection; other combinations are left to the
  // parent widget.
  if (mods & (DataGrid::ControlModifier | DataGrid::OptionModifier)) {
    e->ignore();
    return;
  }
  DataGrid* g = owner_;
  if (!g) return;
  auto keep = g->shared_from_this();
  const String key = KeyText(*e);
  const Int32 charCode = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  DataGridCore& core = g->core();
  const Int32 cols = core.columns.Ubound(), rows = core.rows.Ubound();
  Int32 dc = 0, dr = 0;
  switch (charCode) {
    case KeyCode::Left: dc = -1; break;
    case KeyCode::Right: dc = 1; break;
    case KeyCode::Up: dr = -1; break;
    case KeyCode::Down: dr = 1; break;
    default: e->ignore(); return;
  }
  e->accept();
  if (cols < 1 || rows < 1) return;
  const bool extend = g->AreaSelection() && (mods & DataGrid::ShiftModifier);
  // With nothing selected, any of the four arrows selects the first cell.
  Int32 col = 1, row = 1;
  if (core.selHas) {
    // The step starts from the moving corner, not the anchor, and stops at the edges: Left in
    // column 1 stays in column 1.
    col = std::clamp(core.cornerCol + dc, 1, cols);
    row = std::clamp(core.cornerRow + dr, 1, rows);
  }
  Dispatch([&] {
    core.select(col, row, extend);
    core.scrollToCell(col, row);
  });
}

}  // namespace

namespace gridwidget {

QWidget* Make(QWidget* parent, DataGrid* owner) { return new GridWidget(parent, owner); }

// Does nothing for a null pointer or another kind of widget.
void Sync(QWidget* w) {
  if (auto* g = dynamic_cast<GridWidget*>(w)) g->sync();
}

void Repaint(QWidget* w) { w->update(); }

void RepaintRect(QWidget* w, const Rect& r) {
  // CellBounds is empty for a cell scrolled out of view, and then there is nothing to redraw.
  if (r.Width > 0 && r.Height > 0) w->update(r.Left, r.Top, r.Width, r.Height);
}

void Orphan(QWidget* w) {
  if (auto* g = dynamic_cast<GridWidget*>(w)) g->owner_ = nullptr;
}

}  // namespace gridwidget
