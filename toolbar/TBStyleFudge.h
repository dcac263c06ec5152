#pragma once
// The toolbar's one look: a light grey glass bar, soft bevelled frames for the
// hovered, pressed and selected cells, washed-out disabled icons.
#include "toolbar/TBStyle.h"

#include "platform/Color.h"

class TBStyleFudge : public TBStyle {
public:
  void ToolbarBackground(Graphics& g, ToolBar& bar) override;
  void ButtonNormal(Graphics& g, TBButton& btn, ToolBar& bar) override;
  void ButtonSelected(Graphics& g, TBButton& btn, ToolBar& bar) override;
  void ButtonDisabled(Graphics& g, TBButton& btn, ToolBar& bar) override;
  void ButtonOver(Graphics& g, TBButton& btn, ToolBar& bar) override;
  void ButtonDown(Graphics& g, TBButton& btn, ToolBar& bar) override;
  Int32 GetButtonGap() override;
  Int32 GetSpacerWidth() override;
  void DrawSpacer(Graphics& g, TBButton& btn, ToolBar& bar) override;
  void ButtonDrag(Graphics& g, TBButton& btn, ToolBar& bar) override;
  Int32 GetMoreArrowWidth(Graphics& g) override;
  Int32 GetDropDownWidth() override;
  void DrawMoreArrow(Graphics& g, TBButton& btn, ToolBar& bar) override;
  Boolean GetCaptionsUnder() override;
  void DrawControl(Graphics& g, TBButton& btn, ToolBar& bar, Boolean pressed, const String& state) override;

private:
  // Reachable through TBStyle only; the painters call them directly.
  void ButtonBackground(Graphics& g, TBButton& btn, ToolBar& bar, const String& state) override;
  void DrawButton(Graphics& g, TBButton& btn, ToolBar& bar, const Ref<Picture>& pic, Boolean pressed,
                  const String& state) override;

  // The disabled and drag painters: the icon tinted towards the veil colour.
  void PaintWashedOut(Graphics& g, TBButton& btn, ToolBar& bar, const String& state, Color caption, Color veil,
                      const String& contentState);
  // The normal, selected and hover painters after their frame.
  void PaintPlain(Graphics& g, TBButton& btn, ToolBar& bar);
};
