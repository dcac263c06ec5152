/*
 * Chooses, for one cell, which painter of the bar's ButtonStyle runs and which mouse events are
 * passed on to the bar. The cell's IsDragging, IsSpace, Enabled and Selected flags decide this,
 * together with the bar's hasLostFocus. Each method gets the bar from Owner() and uses it
 * unchecked, so a cell may be painted or sent events only while its bar exists.
 */
#include "toolbar/TBButton.h"

#include "toolbar/ToolBar.h"

TBButton::TBButton(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
                   const Ref<Picture>& iconMask, Int32 x_, Int32 y_, Int32 width, Int32 height,
                   const Ref<ToolBar>& owner, Boolean enabled, Boolean selected, Int32 index, Int32 indexAvail,
                   const Ref<MenuItem>& menu)
    : Caption(caption),
      Icon(icon),
      IconMask(iconMask),
      Width(width),
      Height(height),
      x(x_),
      y(y_),
      Name(name),
      Enabled(enabled),
      HelpTag(helpTag),
      Selected(selected),
      Index(index),
      IndexAvail(indexAvail),
      Menu(menu),
      owner_(owner.shared()) {}

TBButton::TBButton(Int32 x_, Int32 y_, Int32 width, Int32 height, const Ref<ToolBar>& owner, Int32 index,
                   Int32 indexAvail)
    : TBButton("Space", "", "", nil, nil, x_, y_, width, height, owner, true, false, index, indexAvail, nil) {
  // Set in the body because a delegating constructor can't take further member initialisers.
  IsSpace = true;
}

TBButton::TBButton(const String& name, const String& caption, const String& helpTag, Int32 x_, Int32 y_, Int32 width,
                   Int32 height, const Ref<ToolBar>& owner, Boolean enabled, Int32 index, Int32 indexAvail,
                   const Ref<::RectControl>& control)
    : TBButton(name, caption, helpTag, nil, nil, x_, y_, width, height, owner, enabled, false, index, indexAvail, nil) {
  RectControl = control;
}

void TBButton::PaintButton(Graphics& g) {
  // The order of the tests sets the priority: dragging beats everything, a spacer stays a spacer
  // when focus is lost, and a selected cell is then painted as disabled.
  if (IsDragging) {
    MouseDrag(g);
    return;
  }
  Ref<ToolBar> bar = Owner();
  TBStyle& style = *bar->ButtonStyle;
  if (IsSpace) style.DrawSpacer(g, *this, *bar);
  else if (bar->hasLostFocus) style.ButtonDisabled(g, *this, *bar);
  else if (Enabled && Selected) style.ButtonSelected(g, *this, *bar);
  else if (Enabled) style.ButtonNormal(g, *this, *bar);
  else style.ButtonDisabled(g, *this, *bar);
}

void TBButton::MouseEnter(Graphics& g) {
  Ref<ToolBar> bar = Owner();
  bar->HelpTagShow(HelpTag);
  if (Enabled) bar->ButtonStyle->ButtonOver(g, *this, *bar);
  else PaintButton(g);
}

void TBButton::MouseExit() { Owner()->HelpTagShow(""); }

void TBButton::MouseDown(Graphics& g) {
  if (!Enabled) return;
  Ref<ToolBar> bar = Owner();
  bar->ButtonStyle->ButtonDown(g, *this, *bar);
}

void TBButton::MouseUp() {
  if (!Enabled || IsSpace) return;
  Ref<ToolBar> bar = Owner();
  // A cell with a hosted control reports a click only while the bar shows no icons, the mode in
  // which TBStyleFudge draws a caption in the control's place.
  if (!RectControl) bar->MouseClick(*this);
  else if (!bar->UseIcon()) bar->MouseClick(*this);
}

void TBButton::MouseDrag(Graphics& g) {
  Ref<ToolBar> bar = Owner();
  if (IsSpace) bar->ButtonStyle->DrawSpacer(g, *this, *bar);
  else bar->ButtonStyle->ButtonDrag(g, *this, *bar);
}

void TBButton::DrawMoreArrow(Graphics& g) {
  Ref<ToolBar> bar = Owner();
  bar->ButtonStyle->DrawMoreArrow(g, *this, *bar);
}
