#pragma once
// What tests do to the program's windows as a user or the window system would:
// press keys and mouse buttons on controls, grab what a window or control
// shows, read what a window asked of the window system, open the menus of a
// menu bar, and serve HTTP on the loopback address. Linked by tests only
// (library platform_testing), never by the program.
//
//   Testing::MouseClick(*grid, Testing::LeftButton, {}, {40, 12});
//   Testing::KeyClick(*panel, Testing::Key_Right, Testing::ControlModifier);
//   EXPECT_TRUE(Testing::OnScreen(*w).StaysOnTop);
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Window.h"

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Testing {

struct Point {
  Int32 X = 0, Y = 0;
};
struct Size {
  Int32 Width = 0, Height = 0;
  constexpr bool operator==(const Size&) const = default;
};
struct Margins {
  Int32 Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Keys, with the codes that ParseShortcut gives for them.
enum Key : Int32 {
  Key_Space = 0x20,
  Key_Minus = 0x2d,
  Key_Equal = 0x3d,
  Key_A = 0x41,
  Key_G = 0x47,
  Key_O = 0x4f,
  Key_Q = 0x51,
  Key_S = 0x53,
  Key_V = 0x56,
  Key_X = 0x58,
  Key_Tab = 0x01000001,
  Key_Backtab = 0x01000002,
  Key_Backspace = 0x01000003,
  Key_Delete = 0x01000007,
  Key_Left = 0x01000012,
  Key_Up = 0x01000013,
  Key_Right = 0x01000014,
  Key_Down = 0x01000015,
};

// Modifier keys, combined with |, as ShortcutKey::modifiers holds them.
using Modifiers = UInt32;
inline constexpr Modifiers NoModifier = 0;
inline constexpr Modifiers ShiftModifier = 0x02000000;
inline constexpr Modifiers ControlModifier = 0x04000000;
inline constexpr Modifiers AltModifier = 0x08000000;

enum MouseButton { LeftButton, RightButton };

// Input on a control's widget, at a point in the control's own coordinates
// (the control's middle when none is given). A control that is not on an open
// window raises NilObjectException.
void MousePress(RectControl& c, MouseButton b, Modifiers m, Point at);
void MouseRelease(RectControl& c, MouseButton b, Modifiers m, Point at);
void MouseClick(RectControl& c, MouseButton b, Modifiers m, Point at);
void MouseClick(RectControl& c, MouseButton b = LeftButton, Modifiers m = NoModifier);
void MouseDoubleClick(RectControl& c, MouseButton b, Modifiers m, Point at);
// A move with the buttons that the presses above hold down.
void MouseMove(RectControl& c, Point at);
// A move with no button down, as after a release that went elsewhere.
void MouseMoveWithoutButtons(RectControl& c, Point at);
// Presses and releases a key on the control, or on whatever has the keyboard
// focus.
void KeyClick(RectControl& c, Key k, Modifiers m = NoModifier);
void KeyClickInFocus(Key k, Modifiers m = NoModifier);
// The click on one arrow of a scroll bar: one line step back or on.
enum class ScrollArrow { Back, Forward };
void ClickScrollArrow(ScrollBar& bar, ScrollArrow arrow);

// Runs the events that are pending, once; no cooperative thread gets the turn.
void RunPendingEvents();
// Makes the window the active one, as a click on it would.
void Activate(Window& w);

// What a window asked of the window system, and what it got.
struct WindowOnScreen {
  // The kind of window: a document window, a dialog, a tool (floating)
  // window, or another.
  enum Kinds { Document, Dialog, Tool, Other };
  Kinds Kind = Other;
  Boolean Shown = false;
  Boolean CloseBox = false, MinimizeBox = false, MaximizeBox = false;
  Boolean StaysOnTop = false;
  // Its minimum size is its maximum.
  Boolean FixedSize = false;
  // The whole window with the window manager's frame; the window without it
  // (its menu bar and content); the frame's widths; the content area's size.
  Rect Frame, Bounds;
  Margins FrameMargins;
  Size Content;
  // The state flags below, or'ed; 0 is the normal state.
  UInt32 States = 0;
};
inline constexpr UInt32 Minimized = 0x1, Maximized = 0x2, FullScreen = 0x4, Active = 0x8;
// Nothing but Kind Other for a window that is not open.
WindowOnScreen OnScreen(Window& w);
// The control's widget is shown: on an open, shown window, its containers shown.
Boolean ShownOnScreen(const RectControl& c);
// A progress bar shown as busy: it measures nothing.
Boolean ShownBusy(ProgressBar& bar);
// The window manager asks for a state (the flags above), or asks the window
// to close as its close box does.
void RequestWindowState(Window& w, UInt32 states);
void WindowManagerClose(Window& w);

// What the whole window shows (menu bar included), or a control, drawn now;
// nil when it is not open.
Ref<Picture> Grab(Window& w);
Ref<Picture> Grab(RectControl& c);
// A copy of what the canvas's retained surface holds.
Ref<Picture> CanvasSurface(Canvas& c);

// The titles of the window's menu bar as it shows them ("&File": with the
// mnemonic mark), and one of its menus as it opens and draws.
std::vector<String> MenuBarTitles(Window& w);
struct ShownMenu {
  Boolean Opened = false;
  Ref<Picture> Shot;
  // The width of the frame that the style draws around the menu's rows.
  Int32 PanelWidth = 0;
  struct Row {
    String Text;
    Boolean Separator = false;
    Rect Bounds;
  };
  std::vector<Row> Rows;
};
// Opens menu `index` (from 0) of the window's menu bar at the screen's top
// left, draws it and closes it again; Opened is False when there is none.
ShownMenu OpenMenu(Window& w, size_t index);

// An HTTP server on 127.0.0.1 that runs on the test's event loop. It answers
// GET requests by path (404 "not here" for others) and records the request
// heads it saw, in order.
class LoopbackServer {
public:
  struct Page {
    int status = 200;
    std::string body;
    std::string extraHeaders;
  };
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  String base() const;
  String url(const std::string& path) const { return base() + path; }

  std::map<std::string, Page> pages;
  std::vector<std::string> requests;

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The most characters of one text that the program handed to the window
// system (to draw, measure or show) since the last call with reset.
size_t LongestTextLaidOut(bool reset = false);

inline std::ostream& operator<<(std::ostream& o, const Size& s) { return o << s.Width << "x" << s.Height; }

}  // namespace Testing

inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
}
