#pragma once
// Windows built in code. An application window subclasses Window, applies its
// designed settings in Layout, creates its controls in CreateControls (adding
// each under its name and binding its events to the window's methods with
// Handler), and overrides the Event_ methods of the window events it handles:
//
//   class ConfirmWin : public Window {
//   public:
//     Ref<PushButton> YESBTN() const { return ControlNamed<PushButton>("YESBTN"); }
//     void YESBTN_Action(PushButton& b);
//   protected:
//     void Layout() override { Title("Confirm"); Width(357); Height(153); Frame(MovableModal); }
//     void CreateControls() override {
//       auto yes = New<PushButton>();
//       yes->TextSize(10);
//       yes->SetBounds(268, 124, 69, 20);
//       yes->Caption("Yes");
//       yes->Action = Handler(this, &ConfirmWin::YESBTN_Action);
//       AddControl("YESBTN", yes);
//     }
//   };
//   Ref<ConfirmWin> ConfirmWinAccessor() { return WindowAccessor<ConfirmWin>(); }
//
// Width and Height are those of the content area (below the menu bar); Left and
// Top its position on the screen. A window is open from Construct (which runs
// Layout, CreateControls, the controls' Open events and Event_Open, then shows
// it when Visible) until it closes; a closed window is gone for good, though
// the object lives on while referenced.
#include "platform/desktop/Control.h"
#include "platform/desktop/Graphics.h"

#include <functional>
#include <memory>
#include <type_traits>

class MenuBar;
class MenuItem;

class Window : public std::enable_shared_from_this<Window> {
public:
  enum Frames {
    Document = 0,
    MovableModal = 1,
    ModalDialog = 2,
    Floating = 3,
    PlainBox = 4,
    ShadowedBox = 5,
    Rounded = 6,
    GlobalFloating = 7,
    Sheet = 8,
  };
  enum Placements {
    DefaultPlacement = 0,
    ParentWindow = 1,
    MainScreen = 2,
    ParentWindowScreen = 3,
    Stagger = 4,
  };

  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Builds and opens the window (once).
  void Construct();

  String Title() const;
  void Title(const String& t);
  Int32 Left() const;
  void Left(Int32 v);
  Int32 Top() const;
  void Top(Int32 v);
  Int32 Width() const;
  void Width(Int32 v);
  Int32 Height() const;
  void Height(Int32 v);
  // Sets Top, Left, Height and Width, in this order, to the rectangle given,
  // moved and shrunk as little as needed (never below the minimum size) for
  // the whole window, the window manager's title bar and borders and the menu
  // bar included, to lie inside the screen's available area. A window whose
  // frame the window manager has not drawn yet is fitted once more when it
  // first shows on the screen, unless code moved or sized it in between.
  void PlaceOnScreen(Int32 top, Int32 left, Int32 height, Int32 width);
  Int32 MinWidth() const;
  void MinWidth(Int32 v);
  Int32 MinHeight() const;
  void MinHeight(Int32 v);
  Int32 MaxWidth() const;
  void MaxWidth(Int32 v);
  Int32 MaxHeight() const;
  void MaxHeight(Int32 v);
  Boolean Resizeable() const;
  void Resizeable(Boolean b);
  Boolean LiveResize() const;
  void LiveResize(Boolean b);
  Frames Frame() const;
  void Frame(Frames f);
  Placements Placement() const;
  void Placement(Placements p);
  Boolean CloseButton() const;
  void CloseButton(Boolean b);
  Boolean MinimizeButton() const;
  void MinimizeButton(Boolean b);
  Boolean MaximizeButton() const;
  void MaximizeButton(Boolean b);
  Boolean FullScreen() const;
  void FullScreen(Boolean b);
  Boolean Composite() const;
  void Composite(Boolean b);
  Color BackColor() const;
  void BackColor(Color c);
  Boolean HasBackColor() const;
  void HasBackColor(Boolean b);
  // Visible at creation: Construct shows the window when True.
  Boolean Visible() const;
  void Visible(Boolean b);
  // The menu bar shown at the top of the window (nil: none).
  Ref<::MenuBar> MenuBar() const;
  void MenuBar(const Ref<::MenuBar>& bar);
  Boolean MenuBarVisible() const;
  void MenuBarVisible(Boolean b);

  void Show();
  void Hide();
  // Shows the window and returns once it has closed. On the event-loop side
  // this runs a nested event loop; inside a cooperative thread it waits with
  // sleeps instead.
  void ShowModal();
  // Closes the window: Close event, controls gone. Does not ask CancelClose.
  void Close();
  // Asks to close as the user's close box does: CancelClose(quitting), then
  // Close unless cancelled. Returns True when the window closed.
  Boolean RequestClose(Boolean appQuitting = false);
  Boolean IsOpen() const;
  Boolean IsClosed() const;
  Boolean IsModal() const;
  // Its CancelClose is running.
  Boolean IsAskingToClose() const;

  // Adds a control to the window under its name (or the given one). While the
  // window is being built the control opens with the window; later it opens at
  // once. Controls sharing a name form a control array told apart by Index;
  // when a member closes, the members after it move down one index.
  void AddControl(const Ref<Control>& c);
  void AddControl(const String& name, const Ref<Control>& c);
  // Looks a control up by name (and control-array index, -1: the first of the
  // name); nil when there is none.
  Ref<::Control> FindControl(const String& name, Int32 index = -1) const;
  template <class T>
  Ref<T> ControlNamed(const String& name, Int32 index = -1) const {
    return As<T>(FindControl(name, index));
  }
  Int32 ControlCount() const;
  Ref<::Control> ControlAt(Int32 i) const;
  // The control that has the keyboard focus, or nil.
  Ref<RectControl> Focus() const;

  // A menu handler of the window: runs when an item of that Name is chosen
  // while the window is frontmost, before the application's handler.
  void AddMenuHandler(const String& itemName, std::function<bool()> handler);
  Boolean RunMenuHandler(const String& itemName);

  // The platform's side (layers only).
  struct Impl;
  Impl& impl() const { return *impl_; }
  // Called by controls: the shown state of controls changed (tab pages, groups).
  void UpdateChildVisibility();
  void ControlFocusChanged(RectControl* c, Boolean got);
  void RemoveControl(::Control* c);
  // Called by controls: the tab order must be made again as a whole (a
  // control's TabIndex or focus changed after the order took it in).
  void TabOrderChanged();

protected:
  virtual void Layout() {}
  virtual void CreateControls() {}

  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // True keeps the window open. appQuitting: the application is quitting.
  virtual Boolean Event_CancelClose(Boolean appQuitting) { return false; }
  virtual void Event_Moved() {}
  virtual void Event_Resizing() {}
  virtual void Event_Resized() {}
  virtual void Event_Paint(Graphics& g, const Array<Rect>& areas) {}
  virtual void Event_Activate() {}
  virtual void Event_Deactivate() {}

private:
  friend struct WindowEvents;
  std::unique_ptr<Impl> impl_;
};

// The main screen's area for windows (without the menu bar and docks), in the
// coordinates of a window's Left and Top.
struct ScreenArea {
  Int32 Left = 0, Top = 0, Width = 0, Height = 0;
};
ScreenArea AvailableScreenArea();

// The open windows, front to back.
Array<Ref<Window>> OpenWindows();
// The frontmost open window, or nil.
Ref<Window> FrontWindow();

// The window accessor of the framework: the open window of class W, or a new
// one built from its layout (shown at once when the layout makes it visible).
template <class W>
Ref<W> WindowAccessor() {
  static_assert(std::is_base_of_v<Window, W>);
  for (const auto& w : OpenWindows())
    if (auto mine = As<W>(w)) return mine;
  auto w = New<W>();
  w->Construct();
  return w;
}

// Binds a control's event to a method of the window that holds it. The method
// takes the control (as its own class) and the event's arguments:
//   button->Action = Handler(this, &MyWin::OK_Action);   // void OK_Action(PushButton&)
//   canvas->MouseDown = Handler(this, &MyWin::G_MouseDown); // bool G_MouseDown(Graph&, Int32, Int32)
// The window is held weakly: once it is gone the handler does nothing.
template <class W, class R, class C, class... A>
auto Handler(W* w, R (W::*method)(C&, A...)) {
  static_assert(std::is_base_of_v<Window, W>);
  std::weak_ptr<Window> weak = w->weak_from_this();
  return [weak, method](auto& control, A... args) -> R {
    auto strong = weak.lock();
    if (!strong) return R();
    return (static_cast<W*>(strong.get())->*method)(dynamic_cast<C&>(control), args...);
  };
}
