/*
 * Drives the program's windows through the Qt widgets behind them and reports what they show.
 * Input functions turn the framework's types into Qt's and hand them to QTest, or to the widget
 * directly, after widgetOf has made sure that there is a widget. Functions that only look start
 * from the same widgets but give nil, false or an empty result for a window that is not open.
 * LoopbackServer stands apart: it answers HTTP requests from signal handlers, so the event loop
 * has to run for a request to be served.
 */
#include "platform/desktop/Testing.h"

#include "platform/Exceptions.h"
#include "platform/desktop/QtAccess.h"

#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QStyle>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace Testing {

// These checks let the code below cast keys, modifiers and window states straight to Qt's types
// instead of mapping them through a table; a value that differs stops the build.
static_assert(Key_Space == Qt::Key_Space && Key_Minus == Qt::Key_Minus && Key_Equal == Qt::Key_Equal);
static_assert(Key_A == Qt::Key_A && Key_G == Qt::Key_G && Key_O == Qt::Key_O && Key_Q == Qt::Key_Q);
static_assert(Key_S == Qt::Key_S && Key_V == Qt::Key_V && Key_X == Qt::Key_X);
static_assert(Key_Tab == Qt::Key_Tab && Key_Backtab == Qt::Key_Backtab && Key_Backspace == Qt::Key_Backspace);
static_assert(Key_Delete == Qt::Key_Delete && Key_Left == Qt::Key_Left && Key_Up == Qt::Key_Up);
static_assert(Key_Right == Qt::Key_Right && Key_Down == Qt::Key_Down);
static_assert(ShiftModifier == Qt::ShiftModifier && ControlModifier == Qt::ControlModifier &&
              AltModifier == Qt::AltModifier);
static_assert(Minimized == Qt::WindowMinimized && Maximized == Qt::WindowMaximized &&
              FullScreen == Qt::WindowFullScreen && Active == Qt::WindowActive);

namespace {

QWidget* widgetOf(RectControl& c) {
  QWidget* w = qtaccess::Widget(c);
  // Stops the test with the control's name instead of handing QTest a null widget.
  if (!w) throw NilObjectException("the control " + c.Name() + " is not on an open window");
  return w;
}

Qt::MouseButton qtButton(MouseButton b) { return b == RightButton ? Qt::RightButton : Qt::LeftButton; }
Qt::KeyboardModifiers qtModifiers(Modifiers m) { return Qt::KeyboardModifiers(static_cast<int>(m)); }
QPoint qtPoint(Point p) { return QPoint(p.X, p.Y); }
Rect fromQRect(const QRect& r) { return Rect{r.x(), r.y(), r.width(), r.height()}; }

Ref<Picture> pictureOf(const QPixmap& shot) {
  QImage img = shot.toImage();
  // A picture's pixels are Format_RGB32, and PictureTakingImage wants an opaque image, while a
  // grabbed pixmap may come with an alpha channel.
  img.convertTo(QImage::Format_RGB32);
  return qtaccess::PictureTakingImage(std::move(img));
}

}  // namespace

void MousePress(RectControl& c, MouseButton b, Modifiers m, Point at) {
  QTest::mousePress(widgetOf(c), qtButton(b), qtModifiers(m), qtPoint(at));
}
void MouseRelease(RectControl& c, MouseButton b, Modifiers m, Point at) {
  QTest::mouseRelease(widgetOf(c), qtButton(b), qtModifiers(m), qtPoint(at));
}
void MouseClick(RectControl& c, MouseButton b, Modifiers m, Point at) {
  QTest::mouseClick(widgetOf(c), qtButton(b), qtModifiers(m), qtPoint(at));
}
void MouseClick(RectControl& c, MouseButton b, Modifiers m) {
  QTest::mouseClick(widgetOf(c), qtButton(b), qtModifiers(m));
}
void MouseDoubleClick(RectControl& c, MouseButton b, Modifiers m, Point at) {
  QTest::mouseDClick(widgetOf(c), qtButton(b), qtModifiers(m), qtPoint(at));
}
void MouseMove(RectControl& c, Point at) { QTest::mouseMove(widgetOf(c), qtPoint(at)); }
void MouseMoveWithoutButtons(RectControl& c, Point at) {
  QWidget* w = widgetOf(c);
  const QPointF local(at.X, at.Y);
  // Built by hand because QTest::mouseMove would carry along the buttons that an earlier
  // MousePress holds down. sendEvent delivers at once and does not take ownership, so the event
  // can live on the stack.
  QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

void KeyClick(RectControl& c, Key k, Modifiers m) {
  QTest::keyClick(widgetOf(c), static_cast<Qt::Key>(k), qtModifiers(m));
}
void KeyClickInFocus(Key k, Modifiers m) {
  // focusWidget gives null while no widget of the program has the focus, so give a control the
  // focus before calling this.
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), qtModifiers(m));
}

void ClickScrollArrow(ScrollBar& bar, ScrollArrow arrow) {
  auto* slider = qobject_cast<QAbstractSlider*>(widgetOf(bar));
  if (!slider) throw NilObjectException("the scroll bar has no slider");
  // Moves by the slider's single step and stays within its range: a bar already at its maximum
  // does not move forward.
  slider->triggerAction(arrow == ScrollArrow::Forward ? QAbstractSlider::SliderSingleStepAdd
                                                      : QAbstractSlider::SliderSingleStepSub);
}

void RunPendingEvents() { QApplication::processEvents(); }

void Activate(Window& w) {
  QWidget* top = qtaccess::Widget(w);
  if (!top) throw NilObjectException("the window is not open");
  // Only a request to the window system, which may act later or not at all; setActiveWindow then
  // makes Qt itself treat the window as active.
  top->activateWindow();
  QApplication::setActiveWindow(top);
}

WindowOnScreen OnScreen(Window& w) {
  WindowOnScreen out;
  QWidget* top = qtaccess::Widget(w);
  if (!top) return out;
  const Qt::WindowFlags f = top->windowFlags();
  // Compares the whole type value, since Qt's types share bits: Window is 0x1, Dialog 0x3 and Tool
  // 0xb, so a test for the Window bit alone would match all three.
  switch (Qt::WindowType(int(f & Qt::WindowType_Mask))) {
    case Qt::Window: out.Kind = WindowOnScreen::Document; break;
    case Qt::Dialog: out.Kind = WindowOnScreen::Dialog; break;
    case Qt::Tool: out.Kind = WindowOnScreen::Tool; break;
    default: out.Kind = WindowOnScreen::Other; break;
  }
  out.Shown = top->isVisible();
  out.CloseBox = f.testFlag(Qt::WindowCloseButtonHint);
  out.MinimizeBox = f.testFlag(Qt::WindowMinimizeButtonHint);
  out.MaximizeBox = f.testFlag(Qt::WindowMaximizeButtonHint);
  out.StaysOnTop = f.testFlag(Qt::WindowStaysOnTopHint);
  out.FixedSize = top->minimumSize() == top->maximumSize();
  out.Frame = fromQRect(top->frameGeometry());
  out.Bounds = fromQRect(top->geometry());
  // There is no handle until the native window has been created; the margins then stay 0.
  if (QWindow* handle = top->windowHandle()) {
    const QMargins m = handle->frameMargins();
    out.FrameMargins = {m.left(), m.top(), m.right(), m.bottom()};
  }
  if (QWidget* content = qtaccess::ContentWidget(w)) out.Content = {content->width(), content->height()};
  // The bits match the flags in the header: a maximised window that is also active gives 0x2 | 0x8
  // = 0xa.
  out.States = static_cast<UInt32>(top->windowState().toInt());
  return out;
}

Boolean ShownOnScreen(const RectControl& c) {
  QWidget* w = c.widget();
  // isVisible is false when any container is hidden, but stays true for a widget that other
  // windows cover.
  return w && w->isVisible();
}

Boolean ShownBusy(ProgressBar& bar) {
  auto* b = qobject_cast<QProgressBar*>(qtaccess::Widget(bar));
  // Qt shows a progress bar as busy when minimum and maximum are both 0. The cast passes null on,
  // so a bar without a widget gives false.
  return b && b->minimum() == 0 && b->maximum() == 0;
}

void RequestWindowState(Window& w, UInt32 states) {
  QWidget* top = qtaccess::Widget(w);
  if (!top) throw NilObjectException("the window is not open");
  // Replaces the whole set of states instead of adding to it, so 0 brings the window back to
  // normal.
  top->setWindowState(Qt::WindowStates(static_cast<int>(states)));
}

void WindowManagerClose(Window& w) {
  // close() sends a close event that the window can refuse, so the window may still be open
  // afterwards.
  if (QWidget* top = qtaccess::Widget(w)) top->close();
}

Ref<Picture> Grab(Window& w) {
  QWidget* top = qtaccess::Widget(w);
  if (!top) return nil;
  return pictureOf(top->grab());
}

Ref<Picture> Grab(RectControl& c) {
  QWidget* w = qtaccess::Widget(c);
  if (!w) return nil;
  return pictureOf(w->grab());
}

// Reads the retained surface itself instead of having the widget paint, and copies it, so later
// drawing on the canvas leaves the result unchanged.
Ref<Picture> CanvasSurface(Canvas& c) { return qtaccess::PictureFromImage(qtaccess::CanvasSurface(c)); }

namespace {
QMenuBar* menuBarOf(Window& w) {
  QWidget* top = qtaccess::Widget(w);
  return top ? top->findChild<QMenuBar*>() : nullptr;
}
}  // namespace

std::vector<String> MenuBarTitles(Window& w) {
  std::vector<String> out;
  if (QMenuBar* bar = menuBarOf(w))
    for (QAction* a : bar->actions()) out.push_back(qtaccess::FromQString(a->text()));
  return out;
}

ShownMenu OpenMenu(Window& w, size_t index) {
  ShownMenu out;
  QMenuBar* bar = menuBarOf(w);
  if (!bar) return out;
  const QList<QAction*> titles = bar->actions();
  // With two menus in the bar, index 2 gives Opened false; so does a title that has no menu under
  // it.
  if (index >= static_cast<size_t>(titles.size())) return out;
  QMenu* menu = titles[static_cast<qsizetype>(index)]->menu();
  if (!menu) return out;
  // popup returns at once, where exec would wait for a choice. The events run next so that the
  // menu is on the screen and laid out before it is grabbed and its rows are measured; it is
  // hidden only after that.
  menu->popup(QPoint(0, 0));
  QApplication::processEvents();
  out.Opened = true;
  out.Shot = pictureOf(menu->grab());
  out.PanelWidth = menu->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu);
  for (QAction* a : menu->actions())
    out.Rows.push_back({qtaccess::FromQString(a->text()), a->isSeparator(), fromQRect(menu->actionGeometry(a))});
  menu->hide();
  return out;
}

struct LoopbackServer::Impl {
  QTcpServer server;
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
  QTcpServer& server = impl_->server;
  // Port 0 lets the system choose a free port, which base() reads back, so several servers can run
  // side by side.
  server.listen(QHostAddress::LocalHost, 0);
  QObject::connect(&server, &QTcpServer::newConnection, [this, &server] {
    // One signal may stand for several waiting connections, so take them until none is left.
    while (QTcpSocket* s = server.nextPendingConnection()) {
      // Collects one connection's bytes across readyRead signals, since a request head may arrive
      // in pieces. The disconnected handler below frees it.
      auto* buffer = new QByteArray;
      QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
        *buffer += s->readAll();
        // A blank line ends the request head; until it has arrived, wait for more.
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        const std::string head = buffer->left(end).toStdString();
        requests.push_back(head);
        const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so this takes 6 characters from 4:
        // "/a?x=1". The query is part of the key looked up in pages.
        const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        auto it = pages.find(path);
        const Page p = it == pages.end() ? Page{404, "not here", ""} : it->second;
        // Each line in extraHeaders has to end with its own "\r\n", because the "\r\n" after it is
        // the blank line that closes the head.
        const std::string reply = "HTTP/1.1 " + std::to_string(p.status) +
                                  " X\r\nContent-Length: " + std::to_string(p.body.size()) +
                                  "\r\nConnection: close\r\nX-Test: yes\r\n" + p.extraHeaders + "\r\n" + p.body;
        s->write(reply.data(), static_cast<qint64>(reply.size()));
        s->flush();
        // Closes only after the pending bytes have been written, and then disconnected fires and
        // cleans up.
        s->disconnectFromHost();
      });
      QObject::connect(s, &QTcpSocket::disconnected, s, [s, buffer] {
        delete buffer;
        // Deferred, because the socket is still emitting this signal.
        s->deleteLater();
      });
    }
  });
}

// Defined here, where Impl is complete, as unique_ptr needs. impl_ is declared last and so
// destroyed first, which ends the handlers while pages and requests still exist.
LoopbackServer::~LoopbackServer() = default;

String LoopbackServer::base() const { return "http://127.0.0.1:" + std::to_string(impl_->server.serverPort()); }

size_t LongestTextLaidOut(bool reset) { return qtaccess::LongestQStringForTesting(reset); }

}  // namespace Testing
