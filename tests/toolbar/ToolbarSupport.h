/*
 * Builds toolbars and cells without a window, then reads back what they drew or which style
 * methods they called. MakeBar runs a new ToolBar through Setup, and MakeCell makes a button that
 * belongs to such a bar, with pictures from Solid and HalfMask where the test gives none. At and
 * AllWhite check the drawn pixels. A RecordingStyle passed to MakeBar logs the paint calls in
 * order, and a test empties that log between steps with Take or TakePainters. ToolBarTestAccess
 * reads the bar's inner state and in places lets a test change it.
 */
#pragma once
// Shared helpers of the toolbar tests: bars, icons, cells, a style that
// records what the control asks of it, and access to the bar's private state.
#include <gtest/gtest.h>

#include "toolbar/TBStyleFudge.h"
#include "toolbar/ToolBar.h"

#include "platform/desktop/Desktop.h"
#include "platform/desktop/Responder.h"

#include <vector>

// Accessors that return a reference let a test write the field as well as read it, for instance to
// put the bar in mid-drag. Those that return a value hand out a copy, so assigning to the result
// leaves the bar as it was.
struct ToolBarTestAccess {
  static Boolean& Dragging(ToolBar& b) { return b.isDragging_; }
  static Boolean& HasMore(ToolBar& b) { return b.hasMore; }
  static Int32& TotalVisible(ToolBar& b) { return b.TotalVisibleButtons; }
  static Int32& LastButtonEnd(ToolBar& b) { return b.LastButtonEnd; }
  static Int32& DragIndex(ToolBar& b) { return b.DragIndex; }
  static Boolean MouseDown(ToolBar& b) { return b.IsMouseDown; }
  static Ref<TBButton> Hovered(ToolBar& b) { return b.MouseMoveBtn; }
  static Ref<TBButton> Pressed(ToolBar& b) { return b.initialButton; }
  static Ref<MenuItem> MoreMenu(ToolBar& b) { return b.MoreMenu; }
  static Ref<Picture> Buffer(ToolBar& b) { return b.gBuffer; }
  static Int32 StretchWidth(ToolBar& b) { return b.StretchWidth; }
  static Ref<TBButton> StretchBtn(ToolBar& b) { return b.StretchBtn; }
  static Int32 Style(ToolBar& b) { return b.ToolbarStyle; }
  static Int32 IconSize(ToolBar& b) { return b.IconSize; }
  static Boolean Preference(ToolBar& b) { return b.IsPreference; }
  static Int32 TextHeight(ToolBar& b, Graphics& g, const String& t, Int32 w) { return b.GetTextHeight(g, t, w); }
  static std::vector<String> Wrap(ToolBar& b, Graphics& g, const String& t, Int32 w) { return b.WrapLines(g, t, w); }
  // The measuring method takes the icon as a separate argument, so the choice between Icon16 and
  // Icon is made here from the bar's SmallIcon flag.
  static Int32 ButtonWidth(ToolBar& b, TBList& item, Int32 gap) {
    return b.GetAvailableButtonWidth(item, b.SmallIcon ? item.Icon16 : item.Icon, gap);
  }
  // Must choose the icon as ButtonWidth does, or a test would compare the width for one picture
  // with the height for another.
  static Int32 ButtonHeight(ToolBar& b, TBList& item, Int32 gap) {
    return b.GetAvailableButtonHeight(item, b.SmallIcon ? item.Icon16 : item.Icon, gap);
  }
};

namespace tbtest {

// Takes 0 to 255; Grey(0) equals kBlack and Grey(255) equals kWhite.
inline Color Grey(Int32 level) { return RGB(level, level, level); }

const Color kWhite = RGB(255, 255, 255);
const Color kBlack = RGB(0, 0, 0);

// Reads the top row when y is left out, which is enough for a scan along x.
inline Color At(const Ref<Picture>& p, Int32 x, Int32 y = 0) { return p->GetGraphics().Pixel(x, y); }

// Every pixel of the picture is white.
inline Boolean AllWhite(const Ref<Picture>& p) {
  // Stops at the first pixel that differs. A picture with no width or height passes, so a test
  // that needs real content must check the size as well.
  for (Int32 y = 0; y < p->Height(); ++y)
    for (Int32 x = 0; x < p->Width(); ++x)
      if (At(p, x, y) != kWhite) return false;
  return true;
}

// The main window's bar, item by item: a key of "" is a spacer, "-" a hidden
// spacer; a button's text is its caption and its help tag.
struct ProgramItem {
  const char* key;
  const char* text;
};
// Order matters, as the entries run from one end of the bar to the other: 27 in all, made of 18
// buttons, 6 spacers and 3 hidden spacers. Each hidden spacer stands directly before a plain one.
// The button keys are distinct, so a key identifies one button, while the spacer keys repeat.
inline constexpr ProgramItem kProgramItems[] = {{"", ""},
                                                {"Open", "Open File"},
                                                {"CloseAll", "Close All Files"},
                                                {"-", ""},
                                                {"", ""},
                                                {"OTemp", "Load Template"},
                                                {"STemp", "Save Template"},
                                                {"SAsTemp", "Save Template As"},
                                                {"NTemp", "New Template"},
                                                {"CloseTemp", "Close Template"},
                                                {"-", ""},
                                                {"", ""},
                                                {"Add", "Add Graph"},
                                                {"Del", "Delete Graph"},
                                                {"-", ""},
                                                {"", ""},
                                                {"SBack", "Go Back One Second"},
                                                {"Back", "Go Back 20ms"},
                                                {"Play", "Play"},
                                                {"Next", "Go Forward 20ms"},
                                                {"SNext", "Go Forward One Second"},
                                                {"", ""},
                                                {"ResetZoom", "Reset Zoom"},
                                                {"ZoomIn", "Zoom In"},
                                                {"ZoomOut", "Zoom Out"},
                                                {"", ""},
                                                {"Help", "Visit The Help"}};

// A picture of one colour; its mask (when wanted) opaque in the left half.
inline Ref<Picture> Solid(Int32 w, Int32 h, Color c) {
  auto p = NewPicture(w, h, 32);
  // The colour has to be set before the fill, which paints with the current one.
  p->GetGraphics().ForeColor(c);
  p->GetGraphics().FillRect(0, 0, w, h);
  return p;
}
inline Ref<Picture> HalfMask(Int32 w, Int32 h) {
  auto m = NewPicture(w, h, 32);
  m->GetGraphics().ForeColor(RGB(0, 0, 0));
  // Integer division: a width of 16 fills columns 0 to 7, and a width of 5 fills just columns 0
  // and 1. The right half stays as NewPicture made it.
  m->GetGraphics().FillRect(0, 0, w / 2, h);
  return m;
}

// A bar off any window, set up as the main window sets up its own unless told.
inline Ref<ToolBar> MakeBar(Int32 toolbarStyle = 3, Boolean vertical = false, Int32 left = 0, Int32 top = 0,
                            Int32 width = 400, Int32 height = 24, Ref<TBStyle> style = nil) {
  auto bar = New<ToolBar>();
  // A new style for each call, so bars made with the default share none. A test that wants to read
  // a RecordingStyle keeps its own Ref to it and passes it in.
  if (!style) style = New<TBStyleFudge>();
  bar->Setup("Main", left, top, width, height, vertical, style, toolbarStyle, false, 16);
  return bar;
}

inline Ref<TBButton> MakeCell(const Ref<ToolBar>& bar, Int32 x, Int32 y, Int32 w, Int32 h, Ref<Picture> icon = nil,
                              Ref<Picture> mask = nil, Ref<MenuItem> menu = nil, const String& caption = "") {
  if (!icon) icon = Solid(16, 16, RGB(255, 0, 0));
  // Comes after the icon's default is settled, because the mask copies its size: a 24 by 24 icon
  // gets a 24 by 24 mask with 12 opaque columns.
  if (!mask) mask = HalfMask(icon->Width(), icon->Height());
  // The name is fixed, so a RecordingStyle logs such a cell as "ButtonNormal Cell"; tests tell
  // cells apart by position or caption.
  return New<TBButton>("Cell", caption, caption, icon, mask, x, y, w, h, bar, true, false, 0, 0, menu);
}

// Every call the bar makes on its style, as "Operation Name" texts.
class RecordingStyle : public TBStyleFudge {
public:
  // Oldest call first; grows until Take empties it.
  std::vector<String> calls;
  void ToolbarBackground(Graphics& g, ToolBar& bar) override {
    calls.push_back("ToolbarBackground");
    // The one override that passes the call on, so the background is really painted. The others
    // just log, and the cells leave no pixels of their own.
    TBStyleFudge::ToolbarBackground(g, bar);
  }
  void ButtonNormal(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonNormal " + b.Name); }
  void ButtonSelected(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonSelected " + b.Name); }
  void ButtonDisabled(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonDisabled " + b.Name); }
  void ButtonOver(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonOver " + b.Name); }
  void ButtonDown(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonDown " + b.Name); }
  // Logged without a name, like DrawMoreArrow, so a test can count these calls but not tell which
  // button they were for.
  void DrawSpacer(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("DrawSpacer"); }
  void ButtonDrag(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("ButtonDrag " + b.Name); }
  void DrawMoreArrow(Graphics& g, TBButton& b, ToolBar& bar) override { calls.push_back("DrawMoreArrow"); }
  // The calls since the last Take, then forgets them.
  std::vector<String> Take() {
    std::vector<String> out;
    // Swapping with an empty vector hands over the log and clears it in one step.
    out.swap(calls);
    return out;
  }
  // Only the cell painters among the calls since the last Take.
  std::vector<String> TakePainters() {
    std::vector<String> out;
    // Goes through Take, so the background entries are dropped for good and a later Take won't
    // return them. A log of "ToolbarBackground", "ButtonNormal Open", "DrawSpacer" gives the last
    // two.
    for (const auto& c : Take())
      if (c != "ToolbarBackground") out.push_back(c);
    return out;
  }
};

}  // namespace tbtest
