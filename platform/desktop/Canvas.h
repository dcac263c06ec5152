#pragma once
// A drawable control. What it shows is a retained surface: Paint draws into it,
// and so does the canvas's own Graphics (GetGraphics) at any time, outside a
// paint event too; the surface is flushed to the screen after every call.
// Paint is raised when the canvas first shows, after Refresh and after a
// resize, not for every exposure of the window.
//
// Mouse: MouseDown returns True to receive the MouseDrag and MouseUp events of
// that press; False swallows the rest of it. A taken press ends with exactly
// one MouseUp or, as soon as its release can no longer reach the canvas, one
// MouseCancel: the canvas is hidden, disabled or closed; a message box, dialog,
// modal window or menu opens (also from MouseDown itself); the window is
// blocked or deactivated; another widget takes the mouse; or the button went up
// elsewhere. MouseMove comes with no button down. KeyDown gets the framework's key text (one
// character of platform/KeyCodes.h for the arrows, Backspace, Delete, Return, Enter, Tab, Escape, Home, End, Page Up
// and Page Down, else the typed text) and returns True when it handled the key.
//
// A subclass handles an event itself by overriding Event_...; the default
// calls the slot that the window bound.
#include "platform/KeyCodes.h"
#include "platform/desktop/Control.h"
#include "platform/desktop/Graphics.h"

class Canvas : public RectControl {
public:
  Canvas();
  ~Canvas() override;

  // The canvas's own drawing context (the same object at every call).
  Graphics& GetGraphics();

  Boolean EraseBackground() const { return eraseBackground_; }
  void EraseBackground(Boolean b) { eraseBackground_ = b; }
  Boolean DoubleBuffer() const { return doubleBuffer_; }
  void DoubleBuffer(Boolean b) { doubleBuffer_ = b; }
  Boolean AcceptFocus() const { return acceptFocus_; }
  void AcceptFocus(Boolean b);
  Boolean AcceptTabs() const { return acceptTabs_; }
  void AcceptTabs(Boolean b) { acceptTabs_ = b; }
  Boolean UseFocusRing() const { return useFocusRing_; }
  void UseFocusRing(Boolean b) { useFocusRing_ = b; }
  Ref<Picture> Backdrop() const { return backdrop_; }
  void Backdrop(const Ref<Picture>& p);

  void Refresh(Boolean eraseBackground = true) override;
  void RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, Boolean eraseBackground = true) override;

  std::function<void(Canvas&)> Open;
  std::function<void(Canvas&, Graphics&, const Array<Rect>&)> Paint;
  std::function<bool(Canvas&, Int32, Int32)> MouseDown;
  std::function<void(Canvas&, Int32, Int32)> MouseDrag;
  std::function<void(Canvas&, Int32, Int32)> MouseUp;
  std::function<void(Canvas&)> MouseCancel;
  std::function<void(Canvas&, Int32, Int32)> MouseMove;
  std::function<void(Canvas&)> MouseEnter;
  std::function<void(Canvas&)> MouseExit;
  std::function<void(Canvas&)> GotFocus;
  std::function<void(Canvas&)> LostFocus;
  std::function<bool(Canvas&, const String&)> KeyDown;

  virtual void Event_Open();
  virtual void Event_Paint(Graphics& g, const Array<Rect>& areas);
  virtual Boolean Event_MouseDown(Int32 x, Int32 y);
  virtual void Event_MouseDrag(Int32 x, Int32 y);
  virtual void Event_MouseUp(Int32 x, Int32 y);
  virtual void Event_MouseCancel();
  virtual void Event_MouseMove(Int32 x, Int32 y);
  virtual void Event_MouseEnter();
  virtual void Event_MouseExit();
  virtual void Event_GotFocus();
  virtual void Event_LostFocus();
  virtual Boolean Event_KeyDown(const String& key);

  void RaiseOpen() override;
  void ApplyToWidget() override;
  void Detach() override;

  struct Impl;
  Impl& impl() const { return *impl_; }

protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void FocusChanged(Boolean gotFocus) override;
  void UpdateGeometry() override;

private:
  std::unique_ptr<Impl> impl_;
  Boolean eraseBackground_ = true, doubleBuffer_ = false, acceptFocus_ = false, acceptTabs_ = false,
          useFocusRing_ = true;
  Ref<Picture> backdrop_;
};
