#pragma once
// Shared by the desktop layer's own sources; not for other layers.
#include "platform/desktop/Menu.h"
#include "platform/desktop/QtAccess.h"

#include <QWidget>

#include <functional>

namespace desktop {

// The GUI application exists (a QApplication); throws RuntimeException when it
// does not, so that no widget is made without one.
void RequireGuiApp();
// Installs, once, what every GUI process of the layer needs: the cooperative
// thread driver, the focus tracking and the document launch hook.
void EnsureStarted();

// True while a cooperative thread's body runs (a fiber): then no nested event
// loop may start.
bool InFiber();
// Waits until done() holds: a nested event loop on the event-loop side, a loop
// of short sleeps in a fiber.
void WaitUntil(const std::function<bool()>& done);
// Runs a modal Qt dialog (exec on the event-loop side; open and wait in a fiber).
int RunDialog(class QDialog& dialog);

// The control whose widget this is (nullptr for other widgets).
RectControl* ControlOf(QWidget* w);
void SetControlOf(QWidget* w, RectControl* c);

// The open windows, front first; windows register when they open and leave when
// they close.
void RegisterWindow(const Ref<Window>& w);
void UnregisterWindow(Window* w);
void BringToFront(Window* w);
std::vector<Ref<Window>>& WindowList();
// Rebuilds every window's menu bar and shortcuts after a menu tree changed.
void MenusChanged();
// The Qt action of a menu item (a menu's action when it has children).
class QAction* MenuAction(MenuItem& item);
// The actions of every command item below (for window shortcuts).
void CollectCommandActions(MenuItem& root, std::vector<class QAction*>& out);

// Ends every canvas press under way with MouseCancel: a message box, dialog,
// modal window or menu is opening, and the release will go there.
void CancelPresses();

// The press being handled is a contextual one (set by the canvas).
void SetContextualClick(bool b);

// Pixel size of the default font.
int DefaultPixelSize();
// Font for a control from its settings (the default font for "System", 0).
QFont ControlFont(const RectControl& c);

}  // namespace desktop
