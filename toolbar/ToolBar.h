#pragma once
// The toolbar control: a canvas that lays its owner's items (icon buttons,
// spacers, hosted controls) out into cells in one row or one column, paints
// them off screen through its drawing style, follows the pointer with hover
// and press looks and help tags, lists the cells cut off at its end in an
// overflow menu, and raises Action with the key of the pressed button.
//
// The owner calls Setup once, then CreateButton, CreateSpacer and
// CreateControl in bar order, then Update. Toolbar styles: 0 "Big Icons with
// Labels", 1 "Small Icons with Labels", 2 "Big Icons", 3 "Small Icons",
// 4 "Labels Only".
#include "toolbar/TBButton.h"
#include "toolbar/TBList.h"
#include "toolbar/TBStyle.h"

#include "platform/Array.h"
#include "platform/Color.h"
#include "platform/desktop/Canvas.h"
#include "platform/desktop/Menu.h"

#include <functional>
#include <vector>

class ToolBar : public Canvas {
public:
  ToolBar();
  ~ToolBar() override;

  // The cells of the last layout, in bar order.
  Array<Ref<TBButton>> ButtonsUsed;
  // The available items in the user's order.
  Array<Ref<TBList>> ButtonsAvail;
  Ref<TBStyle> ButtonStyle;
  // The 16-pixel icons are shown (styles 1 and 3).
  Boolean SmallIcon = false;
  // The toolbar style that Setup applied.
  Int32 DefaultStyle = 0;
  // The bar is drawn inactive: no hover, no press on cells.
  Boolean hasLostFocus = false;
  // Preference mode: a button has already been created selected.
  Boolean IsSelected = false;
  // Neither drag reordering nor the style menu.
  Boolean NoCustomize = false;

  // The owner's events.
  std::function<void(ToolBar&, const String& name, const String& caption)> Action;
  std::function<void(ToolBar&, const String& name)> MouseOver;
  std::function<void(ToolBar&, const String& text)> HelpTagText;
  std::function<void(ToolBar&, Int32 left, Int32 top, Int32 width, Int32 height)> Resized;

  void Event_Paint(Graphics& g, const Array<Rect>& areas) override;
  void Event_MouseExit() override;
  Boolean Event_MouseDown(Int32 x, Int32 y) override;
  void Event_MouseUp(Int32 x, Int32 y) override;
  void Event_MouseMove(Int32 x, Int32 y) override;
  void Event_MouseDrag(Int32 x, Int32 y) override;
  // A press whose release cannot reach the bar ends as a release outside
  // every cell, and the hover is cleared: the pointer's place is not known.
  void Event_MouseCancel() override;

  // A non-square picture is an icon-and-mask strip and is split; the big pair
  // is scaled to IconSize, the small pair to 16 when it is as wide as the big
  // icon. Every picture is required: a nil one raises NilObjectException
  // before anything changes.
  void CreateButton(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
                    const Ref<Picture>& iconMask, const Ref<Picture>& icon16, const Ref<Picture>& iconMask16,
                    Boolean visible, Boolean enabled, const Ref<MenuItem>& menu);
  // style must not be nil (NilObjectException, nothing changed). The control
  // keeps its Name.
  void Setup(const String& name, Int32 left, Int32 top, Int32 width, Int32 height, Boolean vertical,
             const Ref<TBStyle>& style, Int32 toolbarStyle, Boolean isPreference, Int32 iconSize);
  void MouseClick(TBButton& cell);
  // Lays the visible items out into new cells and repaints the bar.
  virtual void Update();
  Boolean ButtonEnabled(const String& name);
  void CreateSpacer(Boolean visible);
  void EnableButton(const String& name, Boolean enabled);
  Boolean ButtonSelected(const String& name);
  void SelectButton(const String& name, Boolean selected);
  // Moves the available item at position from to position to.
  void ReplaceArrayItem(Int32 from, Int32 to);
  Boolean UseIcon() const { return useIcon_; }
  Boolean UseCaption() const { return useCaption_; }
  Boolean Vertical() const { return vertical_; }
  void SetToolbarStyle(Int32 style);
  Int32 GetToolbarStyle() const;
  Boolean IsDragging() const { return isDragging_; }
  void HelpTagShow(const String& text);
  void LostFocus(Boolean lost);
  // The text wrapped at wrapWidth, drawn upwards from the baseline y (the last
  // line on it), each line centred in centreWidth from x.
  void DrawMultiLineText(Graphics& g, const String& text, Int32 x, Int32 y, Int32 wrapWidth, Int32 centreWidth);
  // Rows y to y + h, blended from c2 in row y to c1 in row y + h, each a line
  // from x to x + w; nothing for a negative h, one row of c2 for h = 0.
  void DrawGradient(Graphics& g, Int32 x, Int32 y, Int32 w, Int32 h, Color c1, Color c2);
  // style must not be nil (NilObjectException, nothing changed).
  void SetButtonStyle(const Ref<TBStyle>& style);
  void CreateControl(const String& name, const String& caption, const String& helpTag, Boolean visible,
                     const Ref<::RectControl>& control, Boolean stretch);
  void EnableAll(Boolean enabled);

protected:
  // The off-screen picture of the bar; nil when it cannot be made.
  virtual Ref<Picture> NewBuffer(Int32 width, Int32 height);

private:
  friend struct ToolBarTestAccess;

  // Pointer handling.
  void ResetMouse();
  void MouseOverScan(Int32 x, Int32 y);
  void DeselectAllButtons();
  Ref<TBButton> GetCurrentButton(Int32 x, Int32 y);
  Boolean MouseDownCheck(Int32 x, Int32 y, Boolean commandDown);
  void PreferenceChanged(Int32 x, Int32 y);
  // The last index of the cells that hover and hit tests consider (-1: none).
  Int32 ScanLast() const;
  Boolean Contains(const TBButton& cell, Int32 x, Int32 y) const;
  // The cell is of the current layout and painted on the bar at the last
  // repaint (not cut off into the overflow menu).
  Boolean Shown(const Ref<TBButton>& cell) const;
  // Puts a cell back in its resting look on the screen, when it is shown.
  void RestCell(const Ref<TBButton>& cell);
  // A bar point in screen coordinates.
  void ScreenPoint(Int32 x, Int32 y, Int32& sx, Int32& sy);
  void RaiseMouseOver(const String& name);

  // Items.
  Ref<Picture> IconResize(const Ref<Picture>& pic, Int32 size);
  Ref<Picture> ExtractIcon(const Ref<Picture>& pic);
  Ref<Picture> ExtractMask(const Ref<Picture>& pic);
  Ref<TBList> FindItem(const String& name);

  // Measurement.
  void SetBarHeight(Int32 height);
  Int32 GetButtonHeight();
  Int32 GetTextHeight(Graphics& g, const String& text, Int32 wrapWidth);
  Int32 GetAvailableButtonWidth(TBList& item, const Ref<Picture>& pic, Int32 gap);
  Int32 GetAvailableButtonHeight(TBList& item, const Ref<Picture>& pic, Int32 gap);
  std::vector<String> WrapLines(Graphics& g, const String& text, Int32 wrapWidth);

  // Layout.
  void StretchControl();

  // Painting.
  void PrepareBuffer();
  void PrepareButtons(Int32 x, Int32 y, Int32 w, Int32 h);
  void DrawButton(Int32 x, Int32 y, Int32 w, Int32 h);
  void RefreshControls();
  void DrawButtonsPaint(TBButton& btn);
  void DrawButtonsHide(TBButton& btn);
  void SetErase();
  // After a full repaint: the hovered or pressed cell shows that look again.
  void RestorePointerLook();

  // Drag reordering.
  void DragReorderHor(Int32 x, Int32 u);
  void DragReorderVert(Int32 y, Int32 u);
  // Moves the dragged cell one place back or on along the bar's axis, where
  // at has passed last, the pointer's previous position on it; start and
  // length are a cell's position and extent on that axis, back and on the
  // drag directions' names.
  void DragReorder(Int32 at, Int32 last, Int32 u, Int32 TBButton::*start, Int32 TBButton::*length, const char* back,
                   const char* on);
  void ReIndexArray();

  // Menus.
  void ShowToolbarMenu();
  String ShowPopUpMenu(const Ref<MenuItem>& menu, Int32 x, Int32 y);
  void CustomizeToolbar() {}

  Ref<ToolBar> Self();

  Boolean vertical_ = false;
  Boolean useCaption_ = false;
  Boolean IsMouseDown = false;
  Ref<TBButton> initialButton;
  Boolean isDragging_ = false;
  Int32 DragX = 0;
  Int32 DragY = 0;
  Int32 DragIndex = 0;
  Int32 DragIndexOld = 0;
  Boolean useIcon_ = false;
  Int32 ToolbarStyle = 0;
  Int32 DragEnd = 0;
  Ref<MenuItem> MoreMenu;
  Boolean hasMore = false;
  Boolean IsPreference = false;
  Ref<TBButton> MouseMoveBtn;
  Boolean HasReset = false;
  String DragDirection;
  Int32 IconSize = 0;
  Ref<Picture> gBuffer;
  Boolean MouseExitedButton = false;
  Ref<TBButton> StretchBtn;
  Int32 StretchWidth = 0;
  Int32 LastButtonEnd = 0;
  Int32 StretchStart = 0;
  Int32 StretchDefault = 0;
  Boolean FoundStretch = false;
  Int32 TotalVisibleButtons = 0;
};
