#pragma once
// Controls: the base of every control a window holds (Control), and of every
// visible one (RectControl). A control's properties are read with X() and
// written with X(value); its events are std::function slots named after the
// event, which a window binds to its own methods (see Handler in Window.h).
//
// Positions are pixels from the top left of the window's content area, also
// for a control whose Parent is a tab panel or a group box.
#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/Ref.h"

#include <functional>
#include <memory>
#include <vector>

class Window;
class QWidget;

class Control : public std::enable_shared_from_this<Control> {
public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  String Name() const { return name_; }
  void Name(const String& name) { name_ = name; }
  // The index in a control array (controls sharing one name); -1 when the
  // control is in none.
  Int32 Index() const { return index_; }
  void Index(Int32 i) { index_ = i; }

  // The window that holds the control, or nil before it is added / after it closed.
  Ref<::Window> TrueWindow() const;
  Boolean IsOnWindow() const { return window_ != nullptr; }

  // Removes the control from its window; its widget goes, the object stays.
  virtual void Close();

  // Called by the window: the control joins it, and later opens.
  virtual void AttachTo(::Window& w);
  virtual void Detach();
  virtual void RaiseOpen() {}

protected:
  ::Window* window_ = nullptr;

private:
  String name_;
  Int32 index_ = -1;
};

class RectControl : public Control {
public:
  RectControl();
  ~RectControl() override;

  Int32 Left() const { return left_; }
  void Left(Int32 v);
  Int32 Top() const { return top_; }
  void Top(Int32 v);
  Int32 Width() const { return width_; }
  void Width(Int32 v);
  Int32 Height() const { return height_; }
  void Height(Int32 v);
  // All four at once, one geometry change.
  void SetBounds(Int32 left, Int32 top, Int32 width, Int32 height);

  // Anchors: the control keeps its distance to each locked edge of the window.
  Boolean LockLeft() const { return lockLeft_; }
  void LockLeft(Boolean b) { lockLeft_ = b; }
  Boolean LockTop() const { return lockTop_; }
  void LockTop(Boolean b) { lockTop_ = b; }
  Boolean LockRight() const { return lockRight_; }
  void LockRight(Boolean b) { lockRight_ = b; }
  Boolean LockBottom() const { return lockBottom_; }
  void LockBottom(Boolean b) { lockBottom_ = b; }

  Boolean Visible() const { return visible_; }
  void Visible(Boolean b);
  Boolean Enabled() const { return enabled_; }
  void Enabled(Boolean b);
  String HelpTag() const { return helpTag_; }
  void HelpTag(const String& s);
  // Deactivated together with the window; kept for the designed settings.
  Boolean AutoDeactivate() const { return autoDeactivate_; }
  void AutoDeactivate(Boolean b) { autoDeactivate_ = b; }

  // Keyboard order within the container (lower first).
  Int32 TabIndex() const { return tabIndex_; }
  void TabIndex(Int32 i);
  // The Tab key moves the focus onto the control (when it takes the focus at
  // all); False: it takes the focus by a click or by code only.
  Boolean TabStop() const { return tabStop_; }
  void TabStop(Boolean b);

  // Font of a text control. "System" and size 0 are the platform's defaults;
  // "Geneva" falls back to the system's sans font where it is missing.
  String TextFont() const { return textFont_; }
  void TextFont(const String& f);
  Double TextSize() const { return textSize_; }
  void TextSize(Double s);
  Boolean Bold() const { return bold_; }
  void Bold(Boolean b);
  Boolean Italic() const { return italic_; }
  void Italic(Boolean b);
  Boolean Underline() const { return underline_; }
  void Underline(Boolean b);

  // The container (a TabPanel or GroupBox), nil for the window itself.
  Ref<RectControl> Parent() const { return parent_.lock(); }
  void Parent(const Ref<RectControl>& p);
  // The page of a tab panel parent that the control lies on (from 0).
  Int32 PanelIndex() const { return panelIndex_; }
  void PanelIndex(Int32 i);

  // Shown on the screen: visible, its container visible, and on the shown page.
  Boolean IsShown() const;
  // The controls whose Parent this is and that lie on that page, in no
  // particular order: a tab panel's page is found without a pass over the
  // window's controls.
  std::vector<Ref<RectControl>> HeldOn(Int32 page) const;

  void SetFocus();
  Boolean HasFocus() const;
  // Repaints the control (a canvas raises Paint again).
  virtual void Refresh(Boolean eraseBackground = true);
  virtual void RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, Boolean eraseBackground = true);

  void Close() override;
  void AttachTo(::Window& w) override;
  void Detach() override;

  // The Qt side (platform layers only): the widget, made when the control joins
  // a window; nullptr otherwise.
  QWidget* widget() const;
  // A container's notice that its shown page or visibility changed.
  virtual void ChildrenVisibilityChanged() {}
  // The controls on that page have their shown state applied again.
  void UpdatePageVisibility(Int32 page);
  // The window's tab order has taken the control in; a later change of its
  // TabIndex or focus then has the window make the order again.
  Boolean TabOrdered() const { return tabOrdered_; }
  void TabOrdered(Boolean b) { tabOrdered_ = b; }
  // Called when the widget is made: the control applies its settings to it.
  virtual void ApplyToWidget();

protected:
  // Makes the widget; each control class overrides it.
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  // Focus changes as the window tracks them.
  friend class Window;
  virtual void FocusChanged(Boolean gotFocus) {}
  virtual void UpdateGeometry();
  virtual void UpdateVisibility();
  void ApplyFont();
  // The widget takes the focus by a click and, when TabStop, by the Tab key; or not at all.
  void ApplyFocusPolicy(Boolean acceptFocus);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  Int32 left_ = 0, top_ = 0, width_ = 80, height_ = 20;
  Boolean lockLeft_ = true, lockTop_ = true, lockRight_ = false, lockBottom_ = false;
  Boolean visible_ = true, enabled_ = true, autoDeactivate_ = true;
  String helpTag_;
  Int32 tabIndex_ = 0;
  Boolean tabStop_ = true;
  String textFont_ = "System";
  Double textSize_ = 0;
  Boolean bold_ = false, italic_ = false, underline_ = false;
  std::weak_ptr<RectControl> parent_;
  Int32 panelIndex_ = 0;
  // Some control has had this one as its Parent.
  Boolean heldControls_ = false;
  // Where this control stands in its parent's list of its page; -1 in none.
  Int32 heldSlot_ = -1;
  Boolean tabOrdered_ = false;
  void OrderChanged();
  void Hold(RectControl* c);
  void Release(RectControl* c);
};
