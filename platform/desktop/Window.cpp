/*
 * Implements Window on Qt widgets: a TopWidget holds the menu bar with a WindowContent below it,
 * and one Impl per window holds the geometry, look, controls and state that both work from.
 * Construct() takes a window from NotBuilt through Building to Open, and Close() takes it through
 * Closing to Closed. Changes by code go from the Window setters into Impl and on to the widgets;
 * changes by the user come back as Qt events, update Impl and are passed to the window's event
 * methods through Dispatch. The window list near the end runs from front to back and holds a
 * reference to a window from Construct() until Close().
 */
#include "platform/desktop/Window.h"

#include "platform/desktop/Application.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Menu.h"
#include "platform/desktop/Responder.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>

using namespace qtaccess;

namespace {

class TopWidget;

// Fills the top widget below the menu bar and paints through the owner's paint event. owner_ turns
// null when the window closes or is destroyed, because deleteLater() lets the widget live a little
// longer than its Window.
class WindowContent : public QWidget {
public:
  WindowContent(QWidget* parent, Window* owner) : QWidget(parent), owner_(owner) {}
  Window* owner_;

protected:
  void paintEvent(QPaintEvent* e) override;
};

class TopWidget : public QWidget {
public:
  explicit TopWidget(Window* owner) : QWidget(nullptr), owner_(owner) {}
  Window* owner_;
  // Set before code tears the widget down, so that closeEvent accepts at once and asks nobody.
  bool closingByCode = false;

protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void changeEvent(QEvent* e) override;
};

}  // namespace

// The one place from which Impl and the Qt widgets raise the window's event methods. Callers wrap
// these calls in Dispatch or DispatchBool.
struct WindowEvents {
  static void open(Window& w) { w.Event_Open(); }
  static void close(Window& w) { w.Event_Close(); }
  static bool cancelClose(Window& w, bool q) { return w.Event_CancelClose(q); }
  static void moved(Window& w) { w.Event_Moved(); }
  static void resizing(Window& w) { w.Event_Resizing(); }
  static void resized(Window& w) { w.Event_Resized(); }
  static void paint(Window& w, Graphics& g, const Array<Rect>& a) { w.Event_Paint(g, a); }
  static void activate(Window& w) { w.Event_Activate(); }
  static void deactivate(Window& w) { w.Event_Deactivate(); }
  static void layout(Window& w) { w.Layout(); }
  static void createControls(Window& w) { w.CreateControls(); }
};

struct Window::Impl : qtaccess::Surface {
  // The state moves forward only. Moved, resizing and resized are raised in Open alone, and a
  // window closed before it reached Open goes to Closing without a close event.
  enum State { NotBuilt, Building, Open, Closing, Closed };

  Window* self = nullptr;
  String title = "Untitled";
  // This is the rectangle of the content, without the menu bar: pushGeometry adds the bar's height
  // for the widget, and userResized and userMoved convert back.
  Int32 left = 0, top = 0, width = 600, height = 400;
  Int32 minW = 64, minH = 64, maxW = 32000, maxH = 32000;
  bool resizeable = true, liveResize = true;
  Frames frame = Document;
  Placements placement = DefaultPlacement;
  bool closeButton = true, minimizeButton = true, maximizeButton = true, fullScreen = false, composite = false;
  Color backColor = RGB(255, 255, 255);
  bool hasBackColor = false;
  bool visible = true;
  // True once code has set a position or the user has moved the window; computePlacement then
  // leaves left and top alone.
  bool positioned = false;
  Ref<::MenuBar> menuBar;
  bool menuBarVisible = true;

  State state = NotBuilt;
  // These pointers turn null when Qt deletes the widgets, so a null test is enough wherever a
  // widget may be gone.
  QPointer<TopWidget> topWidget;
  QPointer<WindowContent> content;
  QPointer<QMenuBar> qmenubar;
  std::vector<Ref<::Control>> controls;
  // Not an owning pointer: RemoveControl and Close clear it when the control leaves the window.
  RectControl* focus = nullptr;
  bool modal = false;
  // Points to the nested loop on the stack of ShowModal, so that Close can quit it. It stays null
  // when ShowModal waits in a fiber.
  QEventLoop* modalLoop = nullptr;
  bool inCancelClose = false;
  // What pushGeometry has asked for, oldest first. The resize and move events that answer these
  // requests are told from the user's own by looking here.
  std::deque<QSize> pendingSizes;
  std::deque<QPoint> pendingPositions;
  QTimer* resizeDone = nullptr;
  std::vector<std::pair<String, std::function<bool()>>> menuHandlers;
  QImage paintSurface;

  QImage& image() override { return paintSurface; }
  void touched(const QRect&) override {}
  QColor clearColor() const override {
    return hasBackColor ? ToQColor(backColor)
                        : (content ? content->palette().color(QPalette::Window) : QColor(Qt::white));
  }

  // Geometry: the menu bar's height above the content, the top widget's
  // rectangle and limits, the first placement, resizing and moving by code
  // and by the user, and the controls' anchors.
  int menuHeight() const;
  void layoutChildren();
  void pushGeometry();
  void applySizeLimits();
  void computePlacement();
  // The window was resized by dw x dh: controls follow their anchors.
  void anchor(int dw, int dh);
  // Where the limits cross, the minimum wins: with minW 500 and maxW 300 the range becomes 500 to
  // 500, and a width of 400 gives 500.
  Int32 clampW(Int32 w) const { return std::clamp(w, std::max(1, minW), std::max(minW, maxW)); }
  Int32 clampH(Int32 h) const { return std::clamp(h, std::max(1, minH), std::max(minH, maxH)); }
  void setSize(Int32 w, Int32 h, bool byCode);
  void setPosition(Int32 l, Int32 t, bool byCode);
  void userResized(QSize s);
  void userMoved(QPoint p);
  // The window manager's frame around the menu bar and content; known once
  // the window has been framed on the screen.
  QMargins frameMargins(bool* known) const;
  void placeOnScreen(Int32 t, Int32 l, Int32 h, Int32 w);
  // PlaceOnScreen met a frame not drawn yet: fitted again at the first
  // exposure, unless code changes the rectangle before.
  bool fitWhenFramed = false;
  QPointer<QObject> exposeWatch;
  void watchFirstExposure();

  // Look: the frame's flags and modality, the back colour, the menu bar and
  // the shortcuts of the menus.
  void applyFlags();
  // Window managers that draw every title-bar button whatever the hints say
  // (openbox): a state that the window's own buttons do not offer is undone.
  void keepDesignedState();
  bool isModalFrame() const { return frame == MovableModal || frame == ModalDialog || frame == Sheet; }
  // Placed in the middle of its parent window or of the screen.
  bool isCentred() const {
    return placement == ParentWindow || placement == MainScreen || placement == ParentWindowScreen || isModalFrame();
  }
  void applyBackground();
  void rebuildMenus();

  // Controls: the tab order, and the default or cancel button.
  void applyTabOrder();
  // The tab order is applied once the handler that added controls returns.
  bool tabOrderPending = false;
  // The order last applied: the controls that take the focus, by TabIndex
  // and in the order they came; the first tabOrderSeen of controls have
  // been taken into it. While it holds, the controls added since are put in
  // their places one by one, not the whole order again.
  std::vector<RectControl*> tabOrder;
  size_t tabOrderSeen = 0;
  bool tabOrderKept = false;
  PushButton* buttonWith(bool wantDefault);
};

int Window::Impl::menuHeight() const {
  // isHidden() tests the bar's own flag and not whether it is on the screen, so the height already
  // counts before the window is shown.
  if (!qmenubar || qmenubar->isHidden()) return 0;
  return qmenubar->sizeHint().height();
}

// No QLayout is at work here, so this has to run after a change of the widget's size or of the
// menu bar. In a widget 424 high with a bar of 24 the content gets the lower 400.
void Window::Impl::layoutChildren() {
  if (!topWidget) return;
  const int mb = menuHeight();
  if (qmenubar) qmenubar->setGeometry(0, 0, topWidget->width(), mb);
  if (content) content->setGeometry(0, mb, topWidget->width(), std::max(0, topWidget->height() - mb));
}

// Sends the kept rectangle to the widget. With left 100, top 100, a size of 600 x 400 and a menu
// bar 24 high, the widget is set to 100, 76 and 600 x 424, which puts the content exactly at 100,
// 100.
void Window::Impl::pushGeometry() {
  if (!topWidget) return;
  // The limits go first, because Qt holds setGeometry to the minimum and maximum in force, and old
  // ones could cut the new size.
  applySizeLimits();
  const int mb = menuHeight();
  QRect r(left, top - mb, std::max(1, width), std::max(1, height) + mb);
  // Recorded before setGeometry, which may deliver its events at once. A request that changes
  // nothing gets no event to take it off again, so the queues are cut to the latest 16 entries.
  pendingSizes.push_back(r.size());
  pendingPositions.push_back(r.topLeft());
  while (pendingSizes.size() > 16) pendingSizes.pop_front();
  while (pendingPositions.size() > 16) pendingPositions.pop_front();
  topWidget->setGeometry(r);
  layoutChildren();
}

void Window::Impl::applySizeLimits() {
  if (!topWidget) return;
  const int mb = menuHeight();
  // A fixed window has the current size as both minimum and maximum, so the limits must be set
  // anew whenever code changes the size; pushGeometry does that.
  if (!resizeable) {
    topWidget->setFixedSize(std::max(1, width), std::max(1, height) + mb);
  } else {
    topWidget->setMinimumSize(std::max(1, minW), std::max(1, minH) + mb);
    topWidget->setMaximumSize(std::max(minW, maxW), std::max(minH, maxH) + mb);
  }
}

void Window::Impl::applyFlags() {
  if (!topWidget) return;
  Qt::WindowFlags f;
  switch (frame) {
    case MovableModal:
    case ModalDialog:
    case Sheet: f = Qt::Dialog; break;
    case Floating:
    case GlobalFloating: f = Qt::Tool | Qt::WindowStaysOnTopHint; break;
    case PlainBox:
    case ShadowedBox:
    case Rounded: f = Qt::Window | Qt::FramelessWindowHint; break;
    default: f = Qt::Window;
  }
  // CustomizeWindowHint switches off the default title-bar hints, so that just the buttons added
  // below are asked for.
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeButton) f |= Qt::WindowCloseButtonHint;
  if (minimizeButton && frame == Document) f |= Qt::WindowMinimizeButtonHint;
  if (maximizeButton && resizeable && frame == Document) f |= Qt::WindowMaximizeButtonHint;
  // setWindowFlags hides a widget that is on the screen, so its visibility is noted first and
  // restored at the end.
  const bool wasVisible = topWidget->isVisible();
  topWidget->setWindowFlags(f);
  topWidget->setWindowModality(isModalFrame() || modal ? Qt::ApplicationModal : Qt::NonModal);
  if (wasVisible) topWidget->show();
}

void Window::Impl::keepDesignedState() {
  if (!topWidget) return;
  const Qt::WindowFlags f = topWidget->windowFlags();
  // Judged by the flags in force and not by the button properties: a dialog frame gets neither
  // hint in applyFlags and so refuses these states even while minimizeButton and maximizeButton
  // are true.
  Qt::WindowStates refused;
  if (!f.testFlag(Qt::WindowMaximizeButtonHint)) refused |= Qt::WindowMaximized | Qt::WindowFullScreen;
  if (!f.testFlag(Qt::WindowMinimizeButtonHint)) refused |= Qt::WindowMinimized;
  if (!(topWidget->windowState() & refused)) return;
  // Not from inside the state change itself.
  QPointer<QWidget> w = topWidget.data();
  // The state is tested again when the timer fires, as it may have changed by then. Only the
  // refused bits are cleared, and with the widget as context Qt drops the call if the widget is
  // deleted first.
  QTimer::singleShot(0, w, [w, refused] {
    if (w && (w->windowState() & refused)) w->setWindowState(w->windowState() & ~refused);
  });
}

void Window::Impl::applyBackground() {
  if (!content) return;
  content->setAutoFillBackground(hasBackColor);
  if (hasBackColor) {
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, ToQColor(backColor));
    content->setPalette(pal);
  }
}

void Window::Impl::rebuildMenus() {
  if (!topWidget) return;
  // removeAction takes an action off the widget without deleting it, so the same actions can be
  // collected and added again below.
  for (QAction* a : topWidget->actions()) topWidget->removeAction(a);
  if (menuBar && menuBarVisible) {
    if (!qmenubar) {
      qmenubar = new QMenuBar(topWidget);
      // The bar stays inside the window instead of going to the platform's global one, since
      // menuHeight and layoutChildren count on it being there.
      qmenubar->setNativeMenuBar(false);
    }
    qmenubar->clear();
    for (Int32 i = 0; i < menuBar->Count(); ++i)
      if (auto child = menuBar->Item(i)) qmenubar->addAction(desktop::MenuAction(*child));
    qmenubar->show();
  } else if (qmenubar) {
    qmenubar->hide();
  }
  // Shortcuts of the application's menu bar work in every window, as they
  // do with a menu bar at the top of the screen, but a modal window holds the
  // user to itself: behind it, as behind a modal dialog on the Mac, the menus
  // take no keys.
  std::vector<QAction*> actions;
  if (Application* app = Application::Current())
    if (auto bar = app->MenuBar(); bar && !isModalFrame()) desktop::CollectCommandActions(*bar, actions);
  if (menuBar) desktop::CollectCommandActions(*menuBar, actions);
  // Sorted by address just to bring duplicates together: an action reached through both bars is
  // added once. The order itself has no meaning.
  std::sort(actions.begin(), actions.end());
  actions.erase(std::unique(actions.begin(), actions.end()), actions.end());
  for (QAction* a : actions) topWidget->addAction(a);
  // The bar may have appeared, gone or changed its height, so the outer rectangle is worked out
  // again around a content that keeps its place and size.
  pushGeometry();
}

// Without a primary screen an area of 1024 x 768 at the origin stands in, so that callers have
// something to place a window in.
ScreenArea AvailableScreenArea() {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect a = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  return {a.x(), a.y(), a.width(), a.height()};
}

// Only works out left and top; the callers follow it with pushGeometry to move the widget.
void Window::Impl::computePlacement() {
  if (positioned) return;
  const ScreenArea s = AvailableScreenArea();
  const QRect avail(s.Left, s.Top, s.Width, s.Height);
  QRect area = avail;
  if (placement == ParentWindow || placement == ParentWindowScreen || isModalFrame()) {
    // The list runs from front to back, so the parent is the frontmost other window that is open
    // or being built. If there is none, the area stays that of the screen.
    for (const auto& w : desktop::WindowList())
      if (w.get() != self && w->IsOpen()) {
        area = QRect(w->Left(), w->Top(), w->Width(), w->Height());
        break;
      }
  }
  // Centred in the area: a window 600 wide in an area 1920 wide starts 660 from its left edge.
  int x = area.x() + (area.width() - width) / 2;
  int y = area.y() + (area.height() - height) / 2;
  if (placement == DefaultPlacement && !isModalFrame()) {
    // The window is on the list before Construct gets here, so a lone window has n = 0 and starts
    // 40 right of and 60 below the corner of the available area. With two on the list the offsets
    // are 60 and 80, and with nine they are back at 40 and 60.
    const int n = static_cast<int>(desktop::WindowList().size()) - 1;
    x = avail.x() + 40 + 20 * (n % 8);
    y = avail.y() + 60 + 20 * (n % 8);
  }
  // A window larger than its area gets a negative offset from centring. This keeps its left edge
  // on the screen and its content at least 22 below the top of the available area.
  left = std::max(x, avail.x());
  top = std::max(y, avail.y() + 22);
}

void Window::Impl::anchor(int dw, int dh) {
  if (dw == 0 && dh == 0) return;
  for (const auto& c : controls) {
    auto rc = As<RectControl>(c);
    if (!rc) continue;
    Int32 l = rc->Left(), t = rc->Top(), w = rc->Width(), h = rc->Height();
    // With dw = 50 a control locked on both sides grows by 50, one locked on the right alone moves
    // 50 to the right, and one not locked on the right stays as it is. The vertical locks work the
    // same way with dh.
    if (rc->LockRight()) {
      if (rc->LockLeft()) w += dw;
      else l += dw;
    }
    if (rc->LockBottom()) {
      if (rc->LockTop()) h += dh;
      else t += dh;
    }
    if (l != rc->Left() || t != rc->Top() || w != rc->Width() || h != rc->Height()) rc->SetBounds(l, t, w, h);
  }
}

// Shared by sizes from code and from the user. Clamping comes before the comparison, so a request
// that ends at the present size raises no event, and the controls are anchored before the handlers
// run, which therefore see the new layout.
void Window::Impl::setSize(Int32 w, Int32 h, bool byCode) {
  w = clampW(w);
  h = clampH(h);
  if (w == width && h == height) return;
  // Before its first exposure only the window system moves a window, framing it.
  if (byCode) fitWhenFramed = false;
  const int dw = w - width, dh = h - height;
  width = w;
  height = h;
  anchor(dw, dh);
  // A centred window that nothing has moved stays centred at its new size.
  if (byCode && !positioned && isCentred() && state != NotBuilt) computePlacement();
  // A size from the user comes from the widget itself; one from code still has to be sent there.
  if (byCode) pushGeometry();
  if (state != Open) return;
  // A handler may close the window and so drop the list's reference; this one lasts until the
  // method returns.
  auto keep = self->shared_from_this();
  if (byCode) {
    Dispatch([&] { WindowEvents::resized(*self); });
  } else {
    // Resizing is raised for each change while the user drags, resized once after 150 ms without a
    // further change, as starting a running QTimer begins its interval anew.
    Dispatch([&] { WindowEvents::resizing(*self); });
    if (!resizeDone) {
      // A child of the top widget, deleted along with it. Close and the destructor also stop it,
      // because its lambda uses this Impl.
      resizeDone = new QTimer(topWidget);
      resizeDone->setSingleShot(true);
      resizeDone->setInterval(150);
      QObject::connect(resizeDone, &QTimer::timeout, [this] {
        if (state != Open) return;
        auto k = self->shared_from_this();
        Dispatch([&] { WindowEvents::resized(*self); });
      });
    }
    resizeDone->start();
  }
}

void Window::Impl::setPosition(Int32 l, Int32 t, bool byCode) {
  if (l == left && t == top) {
    // Setting the present position by code still counts as placing the window: a later change of
    // size must not centre it again.
    positioned = positioned || byCode;
    return;
  }
  left = l;
  top = t;
  if (byCode) {
    fitWhenFramed = false;
    positioned = true;
    pushGeometry();
  }
  if (state != Open) return;
  auto keep = self->shared_from_this();
  Dispatch([&] { WindowEvents::moved(*self); });
}

// Zero margins can mean a window without a frame or a frame not reported yet. They are taken as
// known only when the window is exposed.
QMargins Window::Impl::frameMargins(bool* known) const {
  const QWindow* handle = topWidget ? topWidget->windowHandle() : nullptr;
  const QMargins m = handle ? handle->frameMargins() : QMargins();
  *known = !m.isNull() || (handle && handle->isExposed());
  return m;
}

void Window::Impl::placeOnScreen(Int32 t, Int32 l, Int32 h, Int32 w) {
  const ScreenArea s = AvailableScreenArea();
  bool known = false;
  const QMargins f = frameMargins(&known);
  // t and h are those of the content, so the menu bar counts as part of what lies above it.
  const Int32 above = f.top() + menuHeight(), below = f.bottom();
  // On a screen area 768 high at top 0, with 30 of frame and 24 of menu bar above and 6 of frame
  // below, a height of 900 is cut to 708 and t becomes 54. A larger minH wins over the screen.
  const Int32 height = std::max(std::min(h, s.Height - above - below), minH);
  const Int32 width = std::max(std::min(w, s.Width - f.left() - f.right()), minW);
  // Where the window cannot fit, its title bar and left edge stay on the screen.
  t = std::max(std::min(t, s.Top + s.Height - below - height), s.Top + above);
  l = std::max(std::min(l, s.Left + s.Width - f.right() - width), s.Left + f.left());
  fitWhenFramed = false;
  // The position goes first: it marks the window as positioned, so the changes of size after it do
  // not centre the window again.
  self->Top(t);
  self->Left(l);
  self->Height(height);
  self->Width(width);
  // Set last, because the setters above clear it when they change something. A window not on the
  // screen yet gets its watch from Show.
  fitWhenFramed = !known;
  if (fitWhenFramed && topWidget && topWidget->isVisible()) watchFirstExposure();
}

namespace {
// Runs a function once, at the first exposure of a window on the screen.
class ExposeWatch : public QObject {
public:
  // The watched window is the parent, so the watch, and a call still waiting in its timer, end
  // with that window.
  ExposeWatch(QWindow* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Expose && static_cast<QWindow*>(o)->isExposed()) {
      // After the exposure has been handled: the fit moves the window.
      QTimer::singleShot(0, parent(), std::move(f_));
      // Taken off at once, since deleteLater acts only later and a second exposure in between
      // would find f_ already moved away.
      o->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

private:
  std::function<void()> f_;
};
}  // namespace

void Window::Impl::watchFirstExposure() {
  QWindow* handle = topWidget ? topWidget->windowHandle() : nullptr;
  // exposeWatch turns null when the watch has deleted itself, so there is one watch at a time and
  // a new one can follow it.
  if (!handle || exposeWatch) return;
  // Reached through the widget: the window may be gone by then.
  exposeWatch = new ExposeWatch(handle, [guard = QPointer<TopWidget>(topWidget)] {
    if (!guard || !guard->owner_) return;
    Window::Impl& d = guard->owner_->impl();
    // fitWhenFramed is cleared when code has changed the rectangle in the meantime; that choice
    // then stands.
    if (!d.fitWhenFramed || d.state != Open) return;
    auto keep = d.self->shared_from_this();
    d.placeOnScreen(d.top, d.left, d.height, d.width);
    // placeOnScreen sets the flag again if the margins are still unknown; clearing it here keeps
    // this to a single new fit.
    d.fitWhenFramed = false;
  });
}

void Window::Impl::userResized(QSize s) {
  // Entries are dropped up to the match, because quick requests may be answered by one event: with
  // 600 x 424 and 700 x 424 pending, an event for 700 x 424 removes both. If nothing matches, the
  // queue ends up empty and the size is taken as the user's.
  while (!pendingSizes.empty()) {
    QSize p = pendingSizes.front();
    pendingSizes.pop_front();
    if (p == s) return;  // the answer to our own request
  }
  setSize(s.width(), s.height() - menuHeight(), false);
}

void Window::Impl::userMoved(QPoint p) {
  while (!pendingPositions.empty()) {
    QPoint q = pendingPositions.front();
    pendingPositions.pop_front();
    if (q == p) return;
  }
  // Set here because setPosition marks only positions that come from code.
  positioned = true;
  setPosition(p.x(), p.y() + menuHeight(), false);
}

namespace {
bool takesFocus(const RectControl& c) { return c.widget() && c.widget()->focusPolicy() != Qt::NoFocus; }
}  // namespace

void Window::Impl::applyTabOrder() {
  if (tabOrderKept) {
    bool kept = true;
    for (; tabOrderSeen < controls.size(); ++tabOrderSeen) {
      const auto rc = As<RectControl>(controls[tabOrderSeen]);
      if (!rc) continue;
      rc->TabOrdered(true);
      if (!takesFocus(*rc)) continue;
      // After every control of its index or a lower one, as the stable sort puts it.
      const auto at = std::upper_bound(tabOrder.begin(), tabOrder.end(), rc->TabIndex(),
                                       [](Int32 index, RectControl* c) { return index < c->TabIndex(); });
      // setTabOrder links a control behind another one. A control that belongs at the very front
      // has none before it, so the whole order is built anew below.
      if (at == tabOrder.begin()) {
        kept = false;
        break;
      }
      // With indexes 1, 2, 2, 5 in the order, a new control of index 2 is linked behind the second
      // 2 and inserted before the 5.
      QWidget::setTabOrder((*(at - 1))->widget(), rc->widget());
      tabOrder.insert(at, rc.get());
    }
    if (kept) return;
  }
  std::vector<RectControl*> order;
  for (const auto& c : controls)
    if (auto rc = As<RectControl>(c)) {
      rc->TabOrdered(true);
      if (takesFocus(*rc)) order.push_back(rc.get());
    }
  std::stable_sort(order.begin(), order.end(),
                   [](RectControl* a, RectControl* b) { return a->TabIndex() < b->TabIndex(); });
  // Linked from the front, pair by pair, as each call puts its second widget directly behind its
  // first.
  for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1]->widget(), order[i]->widget());
  tabOrder = std::move(order);
  tabOrderSeen = controls.size();
  tabOrderKept = true;
}

// The first match in the order of adding wins. Hidden and disabled buttons are passed over, and on
// null the key goes on to Qt's own handling.
PushButton* Window::Impl::buttonWith(bool wantDefault) {
  for (const auto& c : controls)
    if (auto b = As<PushButton>(c))
      if ((wantDefault ? b->Default() : b->Cancel()) && b->IsShown() && b->Enabled()) return b.get();
  return nullptr;
}

namespace {

void WindowContent::paintEvent(QPaintEvent* e) {
  if (!owner_) {
    QWidget::paintEvent(e);
    return;
  }
  Window::Impl& d = owner_->impl();
  // The surface is kept between paints and made anew when the size differs. An empty content gives
  // a null image, and then there is nothing to paint.
  if (d.paintSurface.size() != size()) d.paintSurface = QImage(size(), QImage::Format_RGB32);
  if (d.paintSurface.isNull()) return;
  // The whole surface is cleared, so nothing of the previous paint shows through, while only the
  // exposed rectangle is copied to the widget at the end.
  d.paintSurface.fill(d.clearColor());
  auto g = MakeGraphics(&d);
  Array<Rect> areas;
  const QRect r = e->rect();
  areas.Append(Rect{r.x(), r.y(), r.width(), r.height()});
  Window* w = owner_;
  Dispatch([&] { WindowEvents::paint(*w, *g, areas); });
  QPainter p(this);
  p.drawImage(r, d.paintSurface, r);
}

void TopWidget::closeEvent(QCloseEvent* e) {
  if (closingByCode || !owner_) {
    e->accept();
    return;
  }
  // Refused towards Qt in either case: if the request below is granted, Close() hides and deletes
  // the widget itself.
  e->ignore();
  Window* w = owner_;
  // Without a close box the window's own buttons are the only way out.
  if (!w->CloseButton()) return;
  auto keep = w->shared_from_this();
  w->RequestClose(false);
}

void TopWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!owner_) return;
  Window::Impl& d = owner_->impl();
  // The children are laid out first, so that handlers raised from userResized find the content at
  // its new size.
  d.layoutChildren();
  d.userResized(e->size());
}

void TopWidget::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (!owner_) return;
  // geometry() leaves the window manager's frame out, as setGeometry does, so the result can be
  // compared with the pending positions.
  owner_->impl().userMoved(geometry().topLeft());
}

// Qt passes a key up to here when the focused widget has ignored it. Return or Enter then pushes
// the default button and Escape the cancel button, unless Control is held.
void TopWidget::keyPressEvent(QKeyEvent* e) {
  if (owner_ && !e->modifiers().testFlag(Qt::ControlModifier)) {
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool isEscape = e->key() == Qt::Key_Escape;
    if (isReturn || isEscape) {
      if (PushButton* b = owner_->impl().buttonWith(isReturn)) {
        // The push may close the window and release its controls, so the button is held until it
        // returns.
        auto keep = b->shared_from_this();
        b->Push();
        return;
      }
    }
  }
  QWidget::keyPressEvent(e);
}

void TopWidget::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (owner_ && e->type() == QEvent::WindowStateChange) owner_->impl().keepDesignedState();
  if (!owner_ || e->type() != QEvent::ActivationChange) return;
  Window* w = owner_;
  auto keep = w->shared_from_this();
  if (isActiveWindow()) {
    // The list is reordered before the event, so that a handler asking for FrontWindow gets this
    // window.
    desktop::BringToFront(w);
    Dispatch([&] { WindowEvents::activate(*w); });
  } else {
    Dispatch([&] { WindowEvents::deactivate(*w); });
  }
}

}  // namespace

// ---------------------------------------------------------------------------

Window::Window() : impl_(std::make_unique<Impl>()) {
  // Has to come before the first widget, which Qt cannot make without an application.
  desktop::RequireGuiApp();
  desktop::EnsureStarted();
  impl_->self = this;
  // Made without a parent, so Window has to dispose of it; the content and the menu bar are its
  // children and go with it.
  impl_->topWidget = new TopWidget(this);
  impl_->topWidget->setAttribute(Qt::WA_DeleteOnClose, false);
  impl_->content = new WindowContent(impl_->topWidget, this);
  impl_->topWidget->setWindowTitle(ToShownQString(impl_->title));
  impl_->pushGeometry();
}

// Also covers a window that was never closed. After Close the widget pointers are null and those
// steps are skipped.
Window::~Window() {
  if (impl_->resizeDone) impl_->resizeDone->stop();
  for (const auto& c : impl_->controls) c->Detach();
  if (impl_->topWidget) {
    impl_->topWidget->owner_ = nullptr;
    impl_->topWidget->closingByCode = true;
    impl_->topWidget->hide();
    impl_->topWidget->deleteLater();
  }
  if (impl_->content) impl_->content->owner_ = nullptr;
}

void Window::Construct() {
  Impl& d = *impl_;
  if (d.state != Impl::NotBuilt) return;
  // Keeps the window alive for the whole build, even if a handler closes it.
  Ref<Window> self;
  try {
    self = Ref<Window>(shared_from_this());
  } catch (const std::bad_weak_ptr&) {
    throw RuntimeException("A window must be made with New<>() before it is constructed.");
  }
  d.state = Impl::Building;
  // Registered first, so that the window's accessor finds it while it builds.
  desktop::RegisterWindow(self);
  // Flags and menus follow Layout so that they take in what it has set. Tab order and placement
  // wait for the controls and the final size.
  Dispatch([&] { WindowEvents::layout(*this); });
  d.applyFlags();
  d.rebuildMenus();
  Dispatch([&] { WindowEvents::createControls(*this); });
  d.applyTabOrder();
  d.computePlacement();
  d.pushGeometry();
  // A handler above may have closed the window, and a closed one must not be put back to Open.
  if (d.state != Impl::Building) return;
  d.state = Impl::Open;
  // A copy, because an open handler may add or remove controls. The tests in the loop stop it once
  // the window has closed and skip a control that was taken off; one added meanwhile gets its open
  // event from AddControl.
  const auto controls = d.controls;
  for (const auto& c : controls) {
    if (d.state != Impl::Open) return;
    if (c->IsOnWindow()) Dispatch([&] { c->RaiseOpen(); });
  }
  if (d.state != Impl::Open) return;
  Dispatch([&] { WindowEvents::open(*this); });
  if (d.state == Impl::Open && d.visible) Show();
}

String Window::Title() const { return impl_->title; }
void Window::Title(const String& t) {
  impl_->title = t;
  if (impl_->topWidget) impl_->topWidget->setWindowTitle(ToShownQString(t));
}
Int32 Window::Left() const { return impl_->left; }
void Window::Left(Int32 v) { impl_->setPosition(v, impl_->top, true); }
Int32 Window::Top() const { return impl_->top; }
void Window::Top(Int32 v) { impl_->setPosition(impl_->left, v, true); }
Int32 Window::Width() const { return impl_->width; }
void Window::Width(Int32 v) { impl_->setSize(v, impl_->height, true); }
Int32 Window::Height() const { return impl_->height; }
void Window::Height(Int32 v) { impl_->setSize(impl_->width, v, true); }
void Window::PlaceOnScreen(Int32 top, Int32 left, Int32 height, Int32 width) {
  impl_->placeOnScreen(top, left, height, width);
}
Int32 Window::MinWidth() const { return impl_->minW; }
void Window::MinWidth(Int32 v) {
  impl_->minW = v;
  // Asking for the present size lets setSize clamp it to the new limit: at a width of 600, a new
  // minimum of 700 widens the window to 700. If the size already fits, setSize returns early,
  // which is why the limits are sent to the widget separately. The other three limits work the
  // same way.
  impl_->setSize(impl_->width, impl_->height, true);
  impl_->applySizeLimits();
}
Int32 Window::MinHeight() const { return impl_->minH; }
void Window::MinHeight(Int32 v) {
  impl_->minH = v;
  impl_->setSize(impl_->width, impl_->height, true);
  impl_->applySizeLimits();
}
Int32 Window::MaxWidth() const { return impl_->maxW; }
void Window::MaxWidth(Int32 v) {
  impl_->maxW = v;
  impl_->setSize(impl_->width, impl_->height, true);
  impl_->applySizeLimits();
}
Int32 Window::MaxHeight() const { return impl_->maxH; }
void Window::MaxHeight(Int32 v) {
  impl_->maxH = v;
  impl_->setSize(impl_->width, impl_->height, true);
  impl_->applySizeLimits();
}
Boolean Window::Resizeable() const { return impl_->resizeable; }
void Window::Resizeable(Boolean b) {
  impl_->resizeable = b;
  // Both are needed: the limits fix or free the size, and the flags decide on the maximize button,
  // which a fixed window does not get.
  impl_->applySizeLimits();
  impl_->applyFlags();
}
Boolean Window::LiveResize() const { return impl_->liveResize; }
void Window::LiveResize(Boolean b) { impl_->liveResize = b; }
Window::Frames Window::Frame() const { return impl_->frame; }
void Window::Frame(Frames f) {
  impl_->frame = f;
  impl_->applyFlags();
}
Window::Placements Window::Placement() const { return impl_->placement; }
// Does not move the window by itself; it is read when the window is built and when code changes
// the size of a centred one.
void Window::Placement(Placements p) { impl_->placement = p; }
Boolean Window::CloseButton() const { return impl_->closeButton; }
void Window::CloseButton(Boolean b) {
  impl_->closeButton = b;
  impl_->applyFlags();
}
Boolean Window::MinimizeButton() const { return impl_->minimizeButton; }
void Window::MinimizeButton(Boolean b) {
  impl_->minimizeButton = b;
  impl_->applyFlags();
}
Boolean Window::MaximizeButton() const { return impl_->maximizeButton; }
void Window::MaximizeButton(Boolean b) {
  impl_->maximizeButton = b;
  impl_->applyFlags();
}
Boolean Window::FullScreen() const { return impl_->fullScreen; }
void Window::FullScreen(Boolean b) { impl_->fullScreen = b; }
Boolean Window::Composite() const { return impl_->composite; }
void Window::Composite(Boolean b) { impl_->composite = b; }
Color Window::BackColor() const { return impl_->backColor; }
void Window::BackColor(Color c) {
  impl_->backColor = c;
  impl_->applyBackground();
}
Boolean Window::HasBackColor() const { return impl_->hasBackColor; }
void Window::HasBackColor(Boolean b) {
  impl_->hasBackColor = b;
  impl_->applyBackground();
}
Boolean Window::Visible() const { return impl_->visible; }
void Window::Visible(Boolean b) {
  impl_->visible = b;
  // Until the window is open the value is just kept; Construct reads it at the end.
  if (impl_->state != Impl::Open) return;
  if (b) Show();
  else Hide();
}
Ref<MenuBar> Window::MenuBar() const { return impl_->menuBar; }
void Window::MenuBar(const Ref<::MenuBar>& bar) {
  impl_->menuBar = bar;
  impl_->rebuildMenus();
}
Boolean Window::MenuBarVisible() const { return impl_->menuBarVisible; }
void Window::MenuBarVisible(Boolean b) {
  impl_->menuBarVisible = b;
  impl_->rebuildMenus();
}

void Window::Show() {
  Impl& d = *impl_;
  if (d.state == Impl::Closed || d.state == Impl::Closing || !d.topWidget) return;
  d.visible = true;
  d.pushGeometry();
  d.topWidget->show();
  if (d.fitWhenFramed) d.watchFirstExposure();
  const QString platform = QGuiApplication::platformName();
  // The offscreen and minimal platforms have no real screen and so no stack of windows to raise
  // this one in.
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) d.topWidget->raise();
  d.topWidget->activateWindow();
  desktop::BringToFront(this);
}

void Window::Hide() {
  impl_->visible = false;
  if (impl_->topWidget) impl_->topWidget->hide();
}

void Window::ShowModal() {
  Impl& d = *impl_;
  if (d.state == Impl::NotBuilt) Construct();
  if (d.state != Impl::Open && d.state != Impl::Building) return;
  // Close drops the list's reference during the wait, yet d is still used after it.
  auto keep = shared_from_this();
  desktop::CancelPresses();
  d.modal = true;
  // Qt takes a new modality only at the next show. A window that is already
  // modal stays up: hiding and mapping it again at once leaves it unmapped
  // under some window managers (icewm), the prompt never seen.
  if (d.topWidget && d.topWidget->windowModality() != Qt::ApplicationModal) {
    const bool wasVisible = d.topWidget->isVisible();
    if (wasVisible) d.topWidget->hide();
    d.topWidget->setWindowModality(Qt::ApplicationModal);
  }
  Show();
  // With Responder enabled, the window is recorded with the texts of its controls and then
  // answered by code in place of a user.
  if (Responder::Enabled()) {
    Responder::ShownItem item;
    item.Kind = "Window";
    item.Title = d.title;
    for (const auto& c : d.controls) {
      String text;
      bool has = true;
      if (auto b = As<PushButton>(c)) text = b->Caption();
      else if (auto bb = As<BevelButton>(c)) text = bb->Caption();
      else if (auto l = As<Label>(c)) text = l->Text();
      else if (auto tf = As<TextField>(c)) text = tf->Text();
      else if (auto ta = As<TextArea>(c)) text = ta->Text();
      else has = false;
      if (has) item.Items.push_back(c->Name() + "=" + text);
    }
    Responder::Record(item);
    Responder::Answer a = Responder::Take(Responder::AnswerKind::Modal);
    // With no answer at hand the window is closed right away, so the wait below is not entered.
    if (!a.present) {
      Responder::ReportUnanswered("modal window \"" + d.title + "\"");
      Close();
    } else {
      std::weak_ptr<Window> weak = weak_from_this();
      // Posted, so that it runs during the wait below, as a user's press would. The weak reference
      // covers a window that is gone by then.
      QTimer::singleShot(0, [weak, a] {
        auto w = weak.lock();
        if (!w || w->IsClosed()) return;
        // The texts go in before the button is pushed, so that its handler can read them.
        for (const auto& [name, text] : a.typed) {
          auto c = w->FindControl(name);
          if (auto tf = As<TextField>(c)) tf->Text(text);
          else if (auto ta = As<TextArea>(c)) ta->Text(text);
          else Responder::ReportUnanswered("no text control \"" + name + "\" in \"" + w->Title() + "\"");
        }
        Responder::SetLastAnswer(a.text);
        auto c = w->FindControl(a.text);
        if (auto b = As<PushButton>(c)) {
          Dispatch([&] { b->Push(); });
        } else if (auto bb = As<BevelButton>(c)) {
          Dispatch([&] { bb->Push(); });
        } else {
          Responder::ReportUnanswered("no button \"" + a.text + "\" in \"" + w->Title() + "\"");
        }
        // A push that leaves the window open would let ShowModal wait on with no further answer
        // coming, so this is reported and the window closed.
        if (!w->IsClosed()) {
          Responder::ReportUnanswered("the press of \"" + a.text + "\" left \"" + w->Title() + "\" open");
          w->Close();
        }
      });
    }
  }
  // Returns to the caller only after the window has closed: a fiber waits on the state, other
  // callers run a nested loop that Close quits. If the window has closed already, there is nothing
  // to wait for.
  if (d.state == Impl::Open || d.state == Impl::Building) {
    if (desktop::InFiber()) {
      desktop::WaitUntil([&] { return d.state == Impl::Closed; });
    } else {
      QEventLoop loop;
      d.modalLoop = &loop;
      loop.exec();
      d.modalLoop = nullptr;
    }
  }
  d.modal = false;
}

void Window::Close() {
  Impl& d = *impl_;
  if (d.state == Impl::Closed || d.state == Impl::Closing) return;
  auto keep = shared_from_this();
  const bool wasBuilt = d.state == Impl::Open;
  // Set before the handler runs, so that a Close or RequestClose made from it returns at once.
  d.state = Impl::Closing;
  if (wasBuilt) Dispatch([&] { WindowEvents::close(*this); });
  for (const auto& c : d.controls) c->Detach();
  d.focus = nullptr;
  desktop::UnregisterWindow(this);
  if (d.topWidget) {
    d.topWidget->closingByCode = true;
    // Cleared before hide(), so that events sent while hiding no longer reach the Window.
    d.topWidget->owner_ = nullptr;
    d.topWidget->hide();
    // Deleted later and not here, since Close may be running inside one of this widget's own
    // events.
    d.topWidget->deleteLater();
    d.topWidget = nullptr;
  }
  if (d.content) d.content->owner_ = nullptr;
  d.content = nullptr;
  d.qmenubar = nullptr;
  if (d.resizeDone) d.resizeDone->stop();
  d.resizeDone = nullptr;
  // The state changes before the loop is told to quit; a ShowModal waiting in a fiber watches the
  // state alone.
  d.state = Impl::Closed;
  if (d.modalLoop) d.modalLoop->quit();
}

// The polite way to close: the window's cancel handler may refuse, whereas Close asks nobody. True
// means that the window is closed.
Boolean Window::RequestClose(Boolean appQuitting) {
  Impl& d = *impl_;
  if (d.state == Impl::Closed) return true;
  // A second request while the handler is still deciding, for instance while it shows a prompt,
  // counts as refused. Otherwise the question would be asked again inside itself.
  if (d.inCancelClose || d.state == Impl::Closing) return false;
  auto keep = shared_from_this();
  d.inCancelClose = true;
  const bool cancel = DispatchBool([&] { return WindowEvents::cancelClose(*this, appQuitting); }, false);
  d.inCancelClose = false;
  if (cancel) return false;
  Close();
  return true;
}

// Building counts as open, so OpenWindows and FrontWindow already find a window while its controls
// are being made.
Boolean Window::IsOpen() const { return impl_->state == Impl::Open || impl_->state == Impl::Building; }
Boolean Window::IsClosed() const { return impl_->state == Impl::Closed; }
Boolean Window::IsModal() const { return impl_->modal; }
Boolean Window::IsAskingToClose() const { return impl_->inCancelClose; }

void Window::AddControl(const Ref<::Control>& c) {
  Impl& d = *impl_;
  if (!c) throw NilObjectException();
  if (d.state == Impl::Closed || d.state == Impl::Closing) return;
  // One of this window's controls is on its list: no search of the list.
  if (c->TrueWindow().get() == this) return;
  // On the list before it is attached, so that code run by AttachTo can already find it by name.
  d.controls.push_back(c);
  c->AttachTo(*this);
  // During the build Construct sets the tab order and raises the open events; a control added
  // later needs both from here.
  if (d.state == Impl::Open) {
    // Once for controls added in a row (a page of many graphs), not once each:
    // the order only matters when keys move the focus, between events.
    if (!d.tabOrderPending) {
      d.tabOrderPending = true;
      std::weak_ptr<Window> weak = weak_from_this();
      QTimer::singleShot(0, [weak] {
        const auto w = weak.lock();
        if (!w) return;
        w->impl_->tabOrderPending = false;
        if (w->impl_->state == Impl::Open) w->impl_->applyTabOrder();
      });
    }
    Dispatch([&] { c->RaiseOpen(); });
  }
}

void Window::AddControl(const String& name, const Ref<::Control>& c) {
  if (!c) throw NilObjectException();
  c->Name(name);
  AddControl(c);
}

// A negative index accepts the first control of that name, whatever its own index; an index of 2
// needs the member whose Index is 2.
Ref<Control> Window::FindControl(const String& name, Int32 index) const {
  for (const auto& c : impl_->controls)
    if (c->Name() == name && (index < 0 || c->Index() == index)) return c;
  return nil;
}

Int32 Window::ControlCount() const { return static_cast<Int32>(impl_->controls.size()); }

Ref<Control> Window::ControlAt(Int32 i) const {
  if (i < 0 || i >= ControlCount()) return nil;
  return impl_->controls[static_cast<size_t>(i)];
}

Ref<RectControl> Window::Focus() const {
  if (!impl_->focus) return nil;
  return As<RectControl>(Ref<::Control>(impl_->focus->shared_from_this()));
}

void Window::AddMenuHandler(const String& itemName, std::function<bool()> handler) {
  impl_->menuHandlers.emplace_back(itemName, std::move(handler));
}

// The first handler added under the name that is not empty runs, and later ones of the same name
// do not. False means that none was found or that the handler returned false.
Boolean Window::RunMenuHandler(const String& itemName) {
  for (auto& [name, h] : impl_->menuHandlers)
    if (name == itemName && h) return DispatchBool(h, true);
  return false;
}

// Just marks the order as stale; the next applyTabOrder then builds it from all controls.
void Window::TabOrderChanged() { impl_->tabOrderKept = false; }

void Window::UpdateChildVisibility() {
  for (const auto& c : impl_->controls)
    if (auto rc = As<RectControl>(c)) rc->UpdateVisibility();
}

void Window::ControlFocusChanged(RectControl* c, Boolean got) {
  Impl& d = *impl_;
  auto keep = shared_from_this();
  if (got) {
    if (d.focus == c) return;
    RectControl* old = d.focus;
    // The pointer moves before either control is told, so handlers asking for Focus get the new
    // one. The old control's handler may move the focus again, which is why the new one is told
    // only if it still has it.
    d.focus = c;
    if (old) {
      auto k = old->shared_from_this();
      old->FocusChanged(false);
    }
    if (d.focus == c && c) {
      auto k = c->shared_from_this();
      c->FocusChanged(true);
    }
  } else if (d.focus == c) {
    // Reached only if no other control has taken over. When the gain is reported first, the old
    // control has already been told, and its own late report changes nothing.
    d.focus = nullptr;
    if (c) c->FocusChanged(false);
  }
}

// Takes one control off the window and closes the gap in its array: of members 0, 1, 2 and 3,
// removing 1 turns 2 and 3 into 1 and 2. A control that is not on the list is ignored.
void Window::RemoveControl(::Control* c) {
  Impl& d = *impl_;
  auto it = std::find_if(d.controls.begin(), d.controls.end(), [c](const Ref<::Control>& x) { return x.get() == c; });
  if (it == d.controls.end()) return;
  // The list may hold the last reference, and c is still used after it has been erased.
  Ref<::Control> keep = *it;
  if (d.focus == c) d.focus = nullptr;
  // The others keep their order.
  if (static_cast<size_t>(it - d.controls.begin()) < d.tabOrderSeen) --d.tabOrderSeen;
  // tabOrder holds plain pointers, so the control has to leave it before it can be released.
  d.tabOrder.erase(std::remove(d.tabOrder.begin(), d.tabOrder.end(), c), d.tabOrder.end());
  d.controls.erase(it);
  c->Detach();
  // A control array closes up behind a removed member.
  if (c->Index() >= 0)
    for (const auto& other : d.controls)
      if (other->Name() == c->Name() && other->Index() > c->Index()) other->Index(other->Index() - 1);
}

// ---------------------------------------------------------------------------
// The window list

namespace desktop {

std::vector<Ref<Window>>& WindowList() {
  static std::vector<Ref<Window>> list;
  return list;
}

// A new window goes to the front of the list; registering it twice changes nothing.
void RegisterWindow(const Ref<Window>& w) {
  auto& list = WindowList();
  if (std::find(list.begin(), list.end(), w) == list.end()) list.insert(list.begin(), w);
}

void UnregisterWindow(Window* w) {
  auto& list = WindowList();
  auto it = std::find_if(list.begin(), list.end(), [w](const Ref<Window>& x) { return x.get() == w; });
  if (it == list.end()) return;
  Ref<Window> keep = *it;  // released after the list is consistent
  list.erase(it);
}

void BringToFront(Window* w) {
  auto& list = WindowList();
  auto it = std::find_if(list.begin(), list.end(), [w](const Ref<Window>& x) { return x.get() == w; });
  if (it == list.end() || it == list.begin()) return;
  // Holds the window between taking it out and putting it back in.
  Ref<Window> keep = *it;
  list.erase(it);
  list.insert(list.begin(), keep);
}

void MenusChanged() {
  // A copy, so that a change of the list while the menus are rebuilt cannot upset the loop.
  const auto list = WindowList();
  for (const auto& w : list) w->impl().rebuildMenus();
}

}  // namespace desktop

Array<Ref<Window>> OpenWindows() {
  Array<Ref<Window>> out;
  for (const auto& w : desktop::WindowList())
    if (w->IsOpen()) out.Append(w);
  return out;
}

// A window in the middle of closing may still be on the list and is passed over.
Ref<Window> FrontWindow() {
  for (const auto& w : desktop::WindowList())
    if (w->IsOpen()) return w;
  return nil;
}

namespace qtaccess {
QWidget* Widget(RectControl& c) { return c.widget(); }
// Null once the window has closed.
QWidget* Widget(Window& w) { return w.impl().topWidget.data(); }
QWidget* ContentWidget(Window& w) { return w.impl().content.data(); }
}  // namespace qtaccess
