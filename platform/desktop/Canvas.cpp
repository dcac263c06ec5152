/*
 * Shows a retained image in a Qt widget and turns the widget's input into canvas events. Refresh
 * and resize only mark the image stale; the next paintEvent has Impl::paint clear it, lay the
 * backdrop and raise Paint, while a plain exposure just copies the pixels again. A press goes
 * through MouseDown to a taken state that ends in MouseUp or MouseCancel, with PressWatch looking
 * out for releases that land elsewhere. A handler may destroy the canvas or its widget, so the
 * code holds a shared reference during a call and tests the widget's link to its owner afterwards.
 */
#include "platform/desktop/Canvas.h"

#include "platform/KeyCodes.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstring>

using namespace qtaccess;

namespace {

class CanvasWidget : public QWidget {
public:
  CanvasWidget(QWidget* parent, Canvas* owner) : QWidget(parent), owner_(owner) {
    // Tells Qt not to clear the background, so paintEvent has to cover the whole exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is down and MouseMove would not be
    // raised.
    setMouseTracking(true);
  }
  ~CanvasWidget() override;
  // Not owning; Detach and the canvas's destructor set it to null, since the widget can outlive
  // its canvas.
  Canvas* owner_;
  // True from the moment MouseDown has answered True until the press ends. Drag and MouseUp are
  // raised only while it is set.
  bool pressTaken = false;
  // MouseDown is being raised; a cancel meanwhile is kept for its end.
  bool pressAsked = false;
  bool cancelledWhileAsked = false;
  // The control still owns this widget (not detached from its window).
  bool alive() const { return owner_ && owner_->widget() == this; }
  Qt::MouseButton pressButton = Qt::NoButton;
  // Ends a taken press whose release will not come here.
  void cancelPress();

protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override { mousePressEvent(e); }
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;
};

// The canvases with a press under way. While there are any, the whole
// application is watched for what takes the pointer from them: a menu or a
// modal window that opens, and a release that another widget receives because
// it holds the mouse.
class PressWatch : public QObject {
public:
  // The application-wide filter is installed with the first holder and removed with the last, so
  // it costs nothing between presses.
  void add(CanvasWidget* w) {
    prune();
    if (std::find(holders_.begin(), holders_.end(), w) != holders_.end()) return;
    if (holders_.empty()) qApp->installEventFilter(this);
    holders_.emplace_back(w);
  }
  void remove(CanvasWidget* w) {
    holders_.erase(std::remove(holders_.begin(), holders_.end(), w), holders_.end());
    prune();
    // qApp is null once the application is gone, and a widget destroyed that late still comes
    // through here.
    if (holders_.empty() && qApp) qApp->removeEventFilter(this);
  }
  void cancelAll() {
    // Works on a copy because cancelPress removes the widget from holders_. The pointers are
    // tested one by one, as a handler may delete another canvas's widget.
    const auto now = holders_;
    for (const auto& w : now)
      if (w) w->cancelPress();
  }

protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    // Qt also sends mouse events to the window object behind a widget; only deliveries to widgets
    // count here.
    if (!o->isWidgetType()) return false;
    if (e->type() == QEvent::Show) {
      const auto* w = static_cast<QWidget*>(o);
      if (w->isWindow() && (w->windowType() == Qt::Popup || w->isModal())) cancelAll();
    } else if (e->type() == QEvent::MouseButtonRelease) {
      // A release that reaches the holder itself is left to its mouseReleaseEvent; only one seen
      // by another widget, for the same button, cancels the press.
      const Qt::MouseButton button = static_cast<QMouseEvent*>(e)->button();
      const auto now = holders_;
      for (const auto& w : now)
        if (w && w != o && w->pressTaken && w->pressButton == button) w->cancelPress();
    }
    // The filter only watches, so the event goes on to its receiver.
    return false;
  }

private:
  void prune() { holders_.erase(std::remove(holders_.begin(), holders_.end(), nullptr), holders_.end()); }
  std::vector<QPointer<CanvasWidget>> holders_;
};

PressWatch& pressWatch() {
  // Allocated and not deleted, so widgets destroyed during program exit can still unregister.
  static PressWatch* watch = new PressWatch;
  return *watch;
}

}  // namespace

struct Canvas::Impl : Surface {
  Canvas* owner = nullptr;
  QImage surface;
  std::unique_ptr<Graphics> graphics;
  bool needsPaint = true;
  bool erase = true;
  bool inPaint = false;
  Array<Rect> areas;

  Impl() { keepsLaid = true; }
  QImage& image() override { return surface; }
  void touched(const QRect& r) override {
    // While Paint runs, the widget copies the surface afterwards anyway; an update for each
    // drawing call would schedule one more repaint.
    if (inPaint) return;
    if (QWidget* w = owner->widget()) w->update(r);
  }
  // Takes the parent's window colour so that the canvas blends in, or white while there is no
  // widget or parent.
  QColor clearColor() const override {
    if (QWidget* w = owner->widget())
      if (QWidget* p = w->parentWidget()) return p->palette().color(QPalette::Window);
    return QColor(255, 255, 255);
  }

  void resize(int w, int h) {
    w = std::max(0, w);
    h = std::max(0, h);
    // An unchanged size keeps the pixels and raises no Paint, so repeated geometry updates are
    // cheap.
    if (surface.width() == w && surface.height() == h) return;
    QImage next;
    if (w > 0 && h > 0) {
      next = QImage(w, h, QImage::Format_RGB32);
      next.fill(clearColor());
      // What was drawn keeps its pixels, copied row by row: a painter costs
      // more than the copy for the many small panels of a page.
      if (!surface.isNull() && surface.format() == next.format()) {
        const int rows = std::min(h, surface.height());
        // RGB32 takes four bytes a pixel. Going from 100x50 to 80x60 copies 50 rows of 320 bytes,
        // and the 10 new rows keep the clear colour.
        const auto bytes = static_cast<size_t>(std::min(w, surface.width())) * 4;
        for (int y = 0; y < rows; ++y) std::memcpy(next.scanLine(y), surface.constScanLine(y), bytes);
      } else if (!surface.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, surface);
      }
    }
    // A zero width or height leaves a null image, which paint and paintEvent both check for.
    surface = next;
    // Called wherever the pixels are replaced other than by drawing through Graphics: here, on the
    // clear and under a backdrop.
    ForgetLaid();
    needsPaint = true;
    erase = true;
  }

  void paint() {
    if (!needsPaint) return;
    // Reset before Paint is raised, so a Refresh made by the handler sets it again and gets a pass
    // of its own.
    needsPaint = false;
    if (surface.isNull()) return;
    if (erase && owner->EraseBackground()) {
      surface.fill(clearColor());
      ForgetLaid();
    }
    // The request is used up even when EraseBackground is off; in that case Paint draws over the
    // old pixels.
    erase = false;
    if (auto b = owner->Backdrop()) {
      ForgetLaid();
      QPainter p(&surface);
      p.drawImage(0, 0, Composite(*b));
    }
    // Taken and cleared before the event, so rectangles added by RefreshRect during Paint wait for
    // the next pass. An empty list stands for the whole surface: a 200x100 canvas gets the single
    // area 0, 0, 200, 100.
    Array<Rect> a = areas;
    areas.clear();
    if (a.Empty()) a.Append(Rect{0, 0, surface.width(), surface.height()});
    auto g = MakeGraphics(this);
    inPaint = true;
    Canvas* c = owner;
    // The canvas owns this Impl, so it must outlive the handler for the write to inPaint below to
    // be valid.
    auto keep = c->shared_from_this();
    Dispatch([&] { c->Event_Paint(*g, a); });
    inPaint = false;
  }
};

namespace {

void CanvasWidget::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (!alive()) {
    p.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  Canvas::Impl& d = owner_->impl();
  d.paint();
  // The reference held inside paint() is gone by now. If it was the last one, the canvas and d
  // went with it, and the null owner tells so before d is used again.
  if (!owner_) return;
  const QRect r = e->rect();
  // Only what the surface does not cover is filled: a cursor move repaints
  // the whole panel, fifty times a second while playing.
  const QRect covered = d.surface.isNull() ? QRect() : r & d.surface.rect();
  if (covered != r) p.fillRect(r, d.clearColor());
  // In bands: a tall strip (the cursor's line) drawn at once is split over
  // the drawing threads, whose wake-ups cost more than the copy.
  constexpr int kBand = 48;
  // With 100 rows the bands start at 0, 48 and 96 and the last is 4 rows high. An empty rectangle
  // has its bottom above its top, so nothing is drawn.
  for (int y = covered.top(); y <= covered.bottom(); y += kBand) {
    const QRect band(covered.left(), y, covered.width(), std::min(kBand, covered.bottom() + 1 - y));
    p.drawImage(band.topLeft(), d.surface, band);
  }
}

// Runs while the widget's QPointers still hold its address, so the entry is found and the filter
// can go.
CanvasWidget::~CanvasWidget() { pressWatch().remove(this); }

bool CanvasWidget::event(QEvent* e) {
  // A modal window blocks this one, or another window became the active one:
  // the release goes there.
  if (e->type() == QEvent::WindowBlocked || e->type() == QEvent::WindowDeactivate) cancelPress();
  return QWidget::event(e);
}

void CanvasWidget::cancelPress() {
  // MouseDown has not answered yet, so whether a cancel is due is unknown; mousePressEvent settles
  // it when the handler returns.
  if (pressAsked) {
    cancelledWhileAsked = true;
    return;
  }
  if (!pressTaken) return;
  // The state is cleared before the event, so whatever the handler sets off finds no press and
  // MouseCancel is not raised twice.
  pressTaken = false;
  pressButton = Qt::NoButton;
  pressWatch().remove(this);
  if (!alive()) return;
  Canvas* c = owner_;
  // Also reached while the canvas is being taken apart, when nothing may own it any more.
  auto keep = c->weak_from_this().lock();
  if (!keep) return;
  Dispatch([&] { c->Event_MouseCancel(); });
}

void CanvasWidget::mousePressEvent(QMouseEvent* e) {
  // An accepted press stays with this widget; an ignored one would go on to the parent.
  e->accept();
  if (!alive()) return;
  // With left held and right pressed, button() is right while buttons() still contains left, so
  // the press is ignored. If left arrives again, its release was missed and the old press is
  // cancelled first.
  if (pressTaken) {
    // Another button during the press belongs to it.
    if (e->button() != pressButton && (e->buttons() & pressButton)) return;
    // The release of the last press went elsewhere.
    cancelPress();
    if (!alive()) return;
  }
  Canvas* c = owner_;
  // Keeps the canvas alive until the end of the method, where MouseCancel may have to be raised
  // even though the widget is gone.
  auto keep = c->shared_from_this();
  const QPoint pt = e->position().toPoint();
  pressButton = e->button();
  pressAsked = true;
  cancelledWhileAsked = false;
  // Registered before MouseDown runs, so a menu or modal window that the handler opens already
  // reaches cancelPress.
  pressWatch().add(this);
  // MouseDown can close the window and delete this widget; members may be touched afterwards only
  // if this pointer is still set.
  QPointer<CanvasWidget> self(this);
  // Set just for the duration of MouseDown, so IsContextualClick answers for this press only.
  desktop::SetContextualClick(e->button() == Qt::RightButton);
  const bool taken = DispatchBool([&] { return c->Event_MouseDown(pt.x(), pt.y()); }, false);
  desktop::SetContextualClick(false);
  if (self) {
    pressAsked = false;
    // Three outcomes: True with nothing in between starts the press; True after a cancel, or with
    // the control detached, leads to MouseCancel below; False ends it without further events.
    if (taken && !cancelledWhileAsked && alive()) {
      pressTaken = true;
      return;
    }
    pressWatch().remove(this);
  }
  // The press ended while MouseDown ran: what it opened (a message, a menu)
  // takes the release, or the canvas went.
  if (taken) Dispatch([&] { c->Event_MouseCancel(); });
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* e) {
  e->accept();
  if (!alive()) return;
  Canvas* c = owner_;
  auto keep = c->shared_from_this();
  const QPoint pt = e->position().toPoint();
  // The pressed button is no longer down, so its release went elsewhere. After the cancel, the
  // same event can still count as a plain MouseMove.
  if (pressTaken && !(e->buttons() & pressButton)) {
    cancelPress();
    if (!alive()) return;
  }
  if (e->buttons() != Qt::NoButton) {
    // Moves with a button down are dropped when MouseDown returned False or the press was
    // cancelled.
    if (pressTaken) Dispatch([&] { c->Event_MouseDrag(pt.x(), pt.y()); });
  } else {
    Dispatch([&] { c->Event_MouseMove(pt.x(), pt.y()); });
  }
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!alive() || !pressTaken || e->button() != pressButton) return;
  // Cleared before MouseUp, so a dialog opened by that handler does not add a MouseCancel to a
  // finished press.
  pressTaken = false;
  pressWatch().remove(this);
  Canvas* c = owner_;
  auto keep = c->shared_from_this();
  const QPoint pt = e->position().toPoint();
  Dispatch([&] { c->Event_MouseUp(pt.x(), pt.y()); });
}

void CanvasWidget::enterEvent(QEnterEvent*) {
  if (!alive()) return;
  Canvas* c = owner_;
  auto keep = c->shared_from_this();
  Dispatch([&] { c->Event_MouseEnter(); });
}

void CanvasWidget::leaveEvent(QEvent*) {
  if (!alive()) return;
  Canvas* c = owner_;
  auto keep = c->shared_from_this();
  Dispatch([&] { c->Event_MouseExit(); });
}

void CanvasWidget::keyPressEvent(QKeyEvent* e) {
  // An empty result means the control is gone or the key has no text; KeyDownText has then already
  // ignored the event, and it passes to the parent.
  const String key = KeyDownText(*e, alive());
  if (key.empty()) return;
  Canvas* c = owner_;
  auto keep = c->shared_from_this();
  const bool handled = DispatchBool([&] { return c->Event_KeyDown(key); }, false);
  if (handled) e->accept();
  else e->ignore();
}

void CanvasWidget::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  cancelPress();
}

void CanvasWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  // Qt sends this event for enabling as well as disabling, and also when a parent's state changes
  // the widget's own.
  if (e->type() == QEvent::EnabledChange && !isEnabled()) cancelPress();
}

bool CanvasWidget::focusNextPrevChild(bool next) {
  // Returning False makes Qt hand the Tab key to keyPressEvent instead of moving the focus.
  if (owner_ && owner_->AcceptTabs()) return false;
  return QWidget::focusNextPrevChild(next);
}

}  // namespace

// ---------------------------------------------------------------------------

Canvas::Canvas() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  // Gives the surface its size before there is a widget, so drawing through GetGraphics does not
  // have to wait for one.
  impl_->resize(Width(), Height());
}

Canvas::~Canvas() {
  // Qt may deliver events to the widget after this; a null owner makes its handlers return early.
  if (auto* w = static_cast<CanvasWidget*>(widget())) w->owner_ = nullptr;
}

Graphics& Canvas::GetGraphics() {
  // Made at the first call and kept; Paint gets a separate context for each pass.
  if (!impl_->graphics) impl_->graphics = MakeGraphics(impl_.get());
  return *impl_->graphics;
}

void Canvas::AcceptFocus(Boolean b) {
  acceptFocus_ = b;
  ApplyFocusPolicy(b);
}

void Canvas::Backdrop(const Ref<Picture>& p) {
  backdrop_ = p;
  Refresh(true);
}

void Canvas::Refresh(Boolean eraseBackground) {
  impl_->needsPaint = true;
  // Requests add up: Refresh(true) followed by Refresh(false) still erases, because one pass
  // serves both.
  impl_->erase = impl_->erase || eraseBackground;
  if (QWidget* w = widget()) w->update();
}

void Canvas::RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, Boolean eraseBackground) {
  impl_->needsPaint = true;
  impl_->erase = impl_->erase || eraseBackground;
  // Passed to Paint as a list; nothing here clips to it, and an erase still clears the whole
  // surface.
  impl_->areas.Append(Rect{x, y, width, height});
  if (QWidget* w = widget()) w->update(x, y, width, height);
}

QWidget* Canvas::CreateWidget(QWidget* parent) { return new CanvasWidget(parent, this); }

void Canvas::ApplyToWidget() {
  RectControl::ApplyToWidget();
  // A focus setting made before the widget existed is applied here.
  ApplyFocusPolicy(acceptFocus_);
  impl_->resize(Width(), Height());
}

void Canvas::UpdateGeometry() {
  RectControl::UpdateGeometry();
  impl_->resize(Width(), Height());
}

void Canvas::RaiseOpen() { Event_Open(); }

void Canvas::Detach() {
  if (auto* w = static_cast<CanvasWidget*>(widget())) {
    // Must come before the owner is cleared and before the base class detaches: cancelPress raises
    // MouseCancel only while alive() holds.
    w->cancelPress();
    w->owner_ = nullptr;
  }
  RectControl::Detach();
}

void Canvas::FocusChanged(Boolean gotFocus) {
  auto keep = shared_from_this();
  if (gotFocus) Dispatch([&] { Event_GotFocus(); });
  else Dispatch([&] { Event_LostFocus(); });
}

void Canvas::Event_Open() {
  if (Open) Open(*this);
}
void Canvas::Event_Paint(Graphics& g, const Array<Rect>& areas) {
  if (Paint) Paint(*this, g, areas);
}
// With no slot bound the answer is False, so the press is not taken and neither drags nor a
// MouseUp follow.
Boolean Canvas::Event_MouseDown(Int32 x, Int32 y) { return MouseDown ? MouseDown(*this, x, y) : false; }
void Canvas::Event_MouseDrag(Int32 x, Int32 y) {
  if (MouseDrag) MouseDrag(*this, x, y);
}
void Canvas::Event_MouseUp(Int32 x, Int32 y) {
  if (MouseUp) MouseUp(*this, x, y);
}
void Canvas::Event_MouseCancel() {
  if (MouseCancel) MouseCancel(*this);
}
void Canvas::Event_MouseMove(Int32 x, Int32 y) {
  if (MouseMove) MouseMove(*this, x, y);
}
void Canvas::Event_MouseEnter() {
  if (MouseEnter) MouseEnter(*this);
}
void Canvas::Event_MouseExit() {
  if (MouseExit) MouseExit(*this);
}
void Canvas::Event_GotFocus() {
  if (GotFocus) GotFocus(*this);
}
void Canvas::Event_LostFocus() {
  if (LostFocus) LostFocus(*this);
}
Boolean Canvas::Event_KeyDown(const String& key) { return KeyDown ? KeyDown(*this, key) : false; }

namespace desktop {

void CancelPresses() { pressWatch().cancelAll(); }

}  // namespace desktop

namespace qtaccess {

QImage& CanvasSurface(Canvas& c) { return c.impl().surface; }

// Ignores the event when there is nothing to raise, so callers only need to test for an empty
// string.
String KeyDownText(QKeyEvent& e, bool controlAlive) {
  const String key = controlAlive ? KeyText(e) : String();
  if (key.empty()) e.ignore();
  return key;
}

String KeyText(const QKeyEvent& e) {
  const auto code = [](Int32 c) { return String(1, static_cast<char>(c)); };
  switch (e.key()) {
    case Qt::Key_Left: return code(KeyCode::Left);
    case Qt::Key_Right: return code(KeyCode::Right);
    case Qt::Key_Up: return code(KeyCode::Up);
    case Qt::Key_Down: return code(KeyCode::Down);
    case Qt::Key_Backspace: return code(KeyCode::Backspace);
    case Qt::Key_Delete: return code(KeyCode::Delete);
    case Qt::Key_Return: return code(KeyCode::Return);
    case Qt::Key_Enter: return code(KeyCode::Enter);
    case Qt::Key_Tab:
    // Shift+Tab arrives as Backtab and gives the same character; the caller has to look at the
    // modifiers to tell them apart.
    case Qt::Key_Backtab: return code(KeyCode::Tab);
    case Qt::Key_Escape: return code(KeyCode::Escape);
    case Qt::Key_Home: return code(KeyCode::Home);
    case Qt::Key_End: return code(KeyCode::End);
    case Qt::Key_PageUp: return code(KeyCode::PageUp);
    case Qt::Key_PageDown: return code(KeyCode::PageDown);
    default: break;
  }
  const QString t = e.text();
  // Keys such as Shift alone carry no text.
  if (t.isEmpty()) return {};
  // Control letters arrive as control characters; the framework gives the letter.
  if (t.size() == 1 && t[0].unicode() < 32 && e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z) {
    // Ctrl+C arrives as character 3 with Key_C, so 'a' + 2 gives 'c'. With Shift, subtracting 32
    // turns 99 into 67, which is 'C'.
    const char letter = static_cast<char>('a' + (e.key() - Qt::Key_A));
    return String(1, e.modifiers().testFlag(Qt::ShiftModifier) ? static_cast<char>(letter - 32) : letter);
  }
  return FromQString(t);
}

}  // namespace qtaccess
