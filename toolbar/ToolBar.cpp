// The toolbar's state, set-up, toolbar styles, operations by name and the
// creation of its items.
#include "toolbar/ToolBar.h"

#include "platform/Numbers.h"
#include "platform/Thread.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/Window.h"

// Keeps the ordered list of items behind the bar and the settings that decide how they look.
// Operations that switch the style, enable or select set a flag on the bar or its items and then
// call Update, which builds new cells from the list. The Create methods just append, so their
// items appear at the next Update. Setup has to come first: it stores the drawing style Update
// relies on and the size to which CreateButton scales icons.
ToolBar::ToolBar() = default;
ToolBar::~ToolBar() = default;

// Works only while a shared pointer owns the bar, so neither the constructor nor a bar on the
// stack can use it; Update needs it for every layout.
Ref<ToolBar> ToolBar::Self() { return Ref<ToolBar>(std::static_pointer_cast<ToolBar>(shared_from_this())); }

// ---------------------------------------------------------------------------
// Set-up and toolbar styles

void ToolBar::Setup(const String& name, Int32 left, Int32 top, Int32 width, Int32 height, Boolean vertical,
                    const Ref<TBStyle>& style, Int32 toolbarStyle, Boolean isPreference, Int32 iconSize) {
  if (!style) throw NilObjectException("The toolbar needs a drawing style.");
  // The name is not given to the control: its window finds it by the name
  // under which it was added.
  Left(left);
  Top(top);
  Width(width);
  vertical_ = vertical;
  ButtonStyle = style;
  ToolbarStyle = toolbarStyle >= 1 && toolbarStyle <= 4 ? toolbarStyle : 0;
  DefaultStyle = ToolbarStyle;
  // Runs a whole layout, so the width, direction and drawing style must already be set.
  SetToolbarStyle(ToolbarStyle);
  // Gives a column its length, which Update leaves alone; a row ignores the argument and derives
  // its height from the style.
  SetBarHeight(height);
  IsPreference = isPreference;
  IconSize = iconSize;
}

void ToolBar::SetButtonStyle(const Ref<TBStyle>& style) {
  if (!style) throw NilObjectException("The toolbar needs a drawing style.");
  ButtonStyle = style;
  Update();
  Refresh(true);
}

void ToolBar::SetToolbarStyle(Int32 style) {
  switch (style) {
    case 0: useCaption_ = true, useIcon_ = true, SmallIcon = false; break;
    case 1: useCaption_ = true, useIcon_ = true, SmallIcon = true; break;
    case 2: useCaption_ = false, useIcon_ = true, SmallIcon = false; break;
    case 3: useCaption_ = false, useIcon_ = true, SmallIcon = true; break;
    // Captions count as off here, yet the layout measures them whenever useIcon_ is false, without
    // asking useCaption_.
    case 4: useCaption_ = false, useIcon_ = false, SmallIcon = false; break;
    case 5: CustomizeToolbar(); break;
    default: break;
  }
  if (style >= 5) return;
  ToolbarStyle = style;
  // Cleared before Update, which would otherwise carry the hover over to the item's new cell.
  MouseMoveBtn = nil;
  Update();
  Refresh(true);
}

Int32 ToolBar::GetToolbarStyle() const {
  // Worked out from the three flags, not from ToolbarStyle; 5 stands for a combination that
  // SetToolbarStyle never sets.
  if (useCaption_ && useIcon_ && !SmallIcon) return 0;
  if (useCaption_ && useIcon_ && SmallIcon) return 1;
  if (!useCaption_ && useIcon_ && !SmallIcon) return 2;
  if (!useCaption_ && useIcon_ && SmallIcon) return 3;
  if (!useCaption_ && !useIcon_ && !SmallIcon) return 4;
  return 5;
}

// ---------------------------------------------------------------------------
// Events to the owner

void ToolBar::MouseClick(TBButton& cell) {
  // The handler may call Update and so replace the cells; the caller must keep this cell alive
  // until the handler returns.
  if (Action) Action(*this, cell.Name, cell.Caption);
}

void ToolBar::HelpTagShow(const String& text) {
  if (HelpTagText) HelpTagText(*this, text);
}

void ToolBar::RaiseMouseOver(const String& name) {
  if (MouseOver) MouseOver(*this, name);
}

// ---------------------------------------------------------------------------
// Items by name

Ref<TBList> ToolBar::FindItem(const String& name) {
  const Int32 last = ButtonsAvail.Ubound();
  for (Int32 i = 0; i <= last; ++i) {
    Ref<TBList> item = ButtonsAvail(i);
    // With duplicate names the first in bar order wins, so a later namesake cannot be reached by
    // name.
    if (item->Name == name) return item;
    YieldToNextThread();
  }
  return nil;
}

Boolean ToolBar::ButtonEnabled(const String& name) {
  Ref<TBList> item = FindItem(name);
  return item && item->Enabled;
}

Boolean ToolBar::ButtonSelected(const String& name) {
  Ref<TBList> item = FindItem(name);
  return item && item->Selected;
}

void ToolBar::EnableButton(const String& name, Boolean enabled) {
  Ref<TBList> item = FindItem(name);
  if (!item) return;
  item->Enabled = enabled;
  // Cells receive the enabled state when they are built, so the change shows through a new layout.
  Update();
  if (item->RectControl) Refresh(true);
}

void ToolBar::SelectButton(const String& name, Boolean selected) {
  Ref<TBList> item = FindItem(name);
  if (!item) return;
  // Other items keep their selection, in preference mode too; a caller that wants a single choice
  // must deselect the old one.
  item->Selected = selected;
  Update();
}

void ToolBar::EnableAll(Boolean enabled) {
  const Int32 last = ButtonsAvail.Ubound();
  for (Int32 i = 0; i <= last; ++i) {
    ButtonsAvail(i)->Enabled = enabled;
    YieldToNextThread();
  }
  Update();
}

// ---------------------------------------------------------------------------
// Creating items

void ToolBar::CreateButton(const String& name, const String& caption, const String& helpTag, const Ref<Picture>& icon,
                           const Ref<Picture>& iconMask, const Ref<Picture>& icon16, const Ref<Picture>& iconMask16,
                           Boolean visible, Boolean enabled, const Ref<MenuItem>& menu) {
  // Every cell draws its icon through its mask, so no picture may be missing.
  if (!icon || !iconMask || !icon16 || !iconMask16) throw NilObjectException("A toolbar button needs four pictures.");
  Ref<Picture> big = icon, bigMask = iconMask, small = icon16, smallMask = iconMask16;
  // The icon's shape alone decides the split, so for a strip both arguments must be strips: a 64
  // by 32 strip passed twice gives a 32 by 32 icon and a 32 by 32 mask.
  if (big->Width() != big->Height()) {
    big = ExtractIcon(big);
    bigMask = ExtractMask(bigMask);
  }
  if (small->Width() != small->Height()) {
    small = ExtractIcon(small);
    smallMask = ExtractMask(smallMask);
  }
  // Compared after splitting but before the big icon is scaled: 32 and 32 shrinks the small pair
  // to 16, while 32 and 24 leaves it at 24.
  if (big->Width() == small->Width()) {
    small = IconResize(small, 16);
    smallMask = IconResize(smallMask, 16);
  }
  big = IconResize(big, IconSize);
  bigMask = IconResize(bigMask, IconSize);
  Boolean selected = false;
  // The first visible button created gets the selection, even a disabled one; hidden ones are
  // passed over and IsSelected blocks the rest.
  if (IsPreference && visible && !IsSelected) {
    IsSelected = true;
    selected = true;
  }
  // The count is both the insert position and the item's Index, so the two agree from the start.
  const Int32 n = static_cast<Int32>(ButtonsAvail.Count());
  ButtonsAvail.Insert(
      n, New<TBList>(name, caption, helpTag, big, bigMask, small, smallMask, visible, enabled, selected, n, menu));
}

void ToolBar::CreateSpacer(Boolean visible) {
  const Int32 n = static_cast<Int32>(ButtonsAvail.Count());
  ButtonsAvail.Insert(n, New<TBList>(visible, n));
}

void ToolBar::CreateControl(const String& name, const String& caption, const String& helpTag, Boolean visible,
                            const Ref<::RectControl>& control, Boolean stretch) {
  // The control must not be nil: it is used before the item is added.
  control->Visible(false);
  Boolean stretches = false;
  // The first request claims the stretch even if its item is hidden; later requests are dropped
  // silently.
  if (stretch && !FoundStretch) {
    FoundStretch = true;
    stretches = true;
  }
  const Int32 n = static_cast<Int32>(ButtonsAvail.Count());
  ButtonsAvail.Insert(n, New<TBList>(name, caption, helpTag, visible, n, control, stretches));
}

Ref<Picture> ToolBar::ExtractIcon(const Ref<Picture>& pic) {
  const Int32 h = ToInt32(pic->Width() / 2.0), height = pic->Height();
  Ref<Picture> out = NewPicture(h, height, 32);
  out->GetGraphics().DrawPicture(pic, 0, 0, h, height, 0, 0, h, height);
  return out;
}

Ref<Picture> ToolBar::ExtractMask(const Ref<Picture>& pic) {
  const Int32 h = ToInt32(pic->Width() / 2.0), height = pic->Height();
  Ref<Picture> out = NewPicture(h, height, 32);
  // The source starts at column h, the right half; ExtractIcon takes the left half from column 0.
  out->GetGraphics().DrawPicture(pic, 0, 0, h, height, h, 0, h, height);
  return out;
}

Ref<Picture> ToolBar::IconResize(const Ref<Picture>& pic, Int32 size) {
  const Int32 w = pic->Width(), h = pic->Height();
  Int32 nw = size, nh = size;
  // The longer side becomes size and the other keeps the proportion: 48 by 24 at size 16 gives 16
  // by 8. Without the cast, 24 / 48 would be 0 in integers.
  if (h < w) nh = ToInt32(size * (static_cast<Double>(h) / w));
  else if (w < h) nw = ToInt32(size * (static_cast<Double>(w) / h));
  Ref<Picture> out = NewPicture(nw, nh, 32);
  out->GetGraphics().DrawPicture(pic, 0, 0, nw, nh, 0, 0, w, h);
  return out;
}

// ---------------------------------------------------------------------------
// Drag reordering's list operations

void ToolBar::ReplaceArrayItem(Int32 from, Int32 to) {
  // The position to counts in the list after removal, so it is where the item ends up: moving A
  // from 0 to 2 in A, B, C, D gives B, C, A, D.
  Ref<TBList> item = ButtonsAvail(from);
  ButtonsAvail.Remove(from);
  ButtonsAvail.Insert(to, item);
  ReIndexArray();
}

void ToolBar::ReIndexArray() {
  for (Int32 i = 0; i <= ButtonsAvail.Ubound(); ++i) {
    // Cells are given this Index when they are built, so existing cells keep the old numbers until
    // the next Update.
    ButtonsAvail(i)->Index = i;
    YieldToNextThread();
  }
}
