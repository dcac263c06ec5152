#pragma once
// The toolbar's look: everything the bar paints and the few measurements that
// depend on the look. The bar holds one style in ToolBar::ButtonStyle and
// reaches it only through this interface. Every context is in bar coordinates.
#include "platform/Ref.h"
#include "platform/Types.h"

class Graphics;
class Picture;
class TBButton;
class ToolBar;

class TBStyle {
public:
  virtual ~TBStyle() = default;

  virtual void ToolbarBackground(Graphics& g, ToolBar& bar) = 0;
  virtual void ButtonNormal(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual void ButtonSelected(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual void ButtonDisabled(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual void ButtonOver(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual void ButtonDown(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual Int32 GetButtonGap() = 0;
  virtual Int32 GetSpacerWidth() = 0;
  virtual void DrawSpacer(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual void ButtonDrag(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  virtual Int32 GetDropDownWidth() = 0;
  virtual Int32 GetMoreArrowWidth(Graphics& g) = 0;
  virtual void DrawMoreArrow(Graphics& g, TBButton& btn, ToolBar& bar) = 0;
  // state: "Normal", "Selected", "Disabled", "Over", "Down" or "Drag".
  virtual void ButtonBackground(Graphics& g, TBButton& btn, ToolBar& bar, const String& state) = 0;
  // pic: the icon to show; pressed: the content one pixel right and down;
  // state: "Disabled" or empty.
  virtual void DrawButton(Graphics& g, TBButton& btn, ToolBar& bar, const Ref<Picture>& pic, Boolean pressed,
                          const String& state) = 0;
  virtual Boolean GetCaptionsUnder() = 0;
  virtual void DrawControl(Graphics& g, TBButton& btn, ToolBar& bar, Boolean pressed, const String& state) = 0;
};
