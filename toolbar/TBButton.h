#pragma once
// One laid-out cell of a toolbar: a button, a spacer or a hosted control, made
// from an available item by the bar's layout. A cell draws nothing itself: it
// picks the operation of its bar's drawing style that fits its state.
#include "platform/Ref.h"
#include "platform/Types.h"

#include <memory>

class Graphics;
class MenuItem;
class Picture;
class RectControl;
class TBList;
class ToolBar;

class TBButton {
public:
  // A button.
  TBButton(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
           const Ref<Picture>& iconMask, Int32 x, Int32 y, Int32 width, Int32 height, const Ref<ToolBar>& owner,
           Boolean enabled, Boolean selected, Int32 index, Int32 indexAvail, const Ref<MenuItem>& menu);
  // A spacer.
  TBButton(Int32 x, Int32 y, Int32 width, Int32 height, const Ref<ToolBar>& owner, Int32 index, Int32 indexAvail);
  // A hosted control.
  TBButton(const String& name, const String& caption, const String& helpTag, Int32 x, Int32 y, Int32 width,
           Int32 height, const Ref<ToolBar>& owner, Boolean enabled, Int32 index, Int32 indexAvail,
           const Ref<::RectControl>& control);
  TBButton(const TBButton&) = delete;
  TBButton& operator=(const TBButton&) = delete;

  // The bar that made the cell; nil once the bar is gone.
  Ref<ToolBar> Owner() const { return Ref<ToolBar>(owner_.lock()); }

  void PaintButton(Graphics& g);
  void MouseEnter(Graphics& g);
  void MouseExit();
  void MouseDown(Graphics& g);
  void MouseUp();
  void MouseDrag(Graphics& g);
  void DrawMoreArrow(Graphics& g);

  String Caption;
  Ref<Picture> Icon;
  Ref<Picture> IconMask;
  Int32 Width = 0;
  Int32 Height = 0;
  Int32 x = 0;
  Int32 y = 0;
  String Name;
  Boolean Enabled = true;
  Boolean Toggle = true;
  String HelpTag;
  Boolean IsSpace = false;
  Boolean Selected = false;
  Int32 Index = 0;
  Boolean IsDragging = false;
  Int32 IndexAvail = 0;
  Boolean IsHidden = false;
  Ref<MenuItem> Menu;
  Ref<::RectControl> RectControl;

private:
  friend class ToolBar;
  // The bar holds its cells; a cell only looks back at its bar.
  std::weak_ptr<ToolBar> owner_;
  // The item the cell shows, so that a relayout can find the cell again.
  std::weak_ptr<TBList> item_;
};
