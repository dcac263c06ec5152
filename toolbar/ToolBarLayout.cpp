// The toolbar's layout and measurement: cells from the visible items, the
// stretching control, the bar height, cell sizes and caption wrapping.
#include "toolbar/ToolBar.h"

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "platform/desktop/Controls.h"
#include "platform/desktop/Graphics.h"

namespace {

void SetCaptionFont(Graphics& g) {
  // Set before measuring because sizes depend on the font; captions drawn in another font would
  // not fit their cells.
  g.TextFont("System");
  g.TextSize(11);
}

bool IsPushOrBevel(RectControl& c) {
  // The casts accept derived classes too. Where captions are on, cells for these controls get no
  // extra room for a caption.
  return dynamic_cast<PushButton*>(&c) != nullptr || dynamic_cast<BevelButton*>(&c) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

void ToolBar::Update() {
  // Rebuilds all cells in one pass over the items, each starting where the previous one ends, then
  // finds the hovered and pressed cells again and lets the stretching control take spare room.
  // That last step can call Update once more from inside.
  Graphics& own = GetGraphics();
  SetCaptionFont(own);
  const Int32 gap = ButtonStyle->GetButtonGap();
  // The hovered and pressed cells are looked for again among the new cells.
  std::weak_ptr<TBList> hoveredItem, pressedItem;
  // Items outlive the cells cleared below, so they link old cells to new ones; the weak pointers
  // do not keep a removed item alive.
  if (MouseMoveBtn) hoveredItem = MouseMoveBtn->item_;
  if (initialButton) pressedItem = initialButton->item_;

  ButtonsUsed.clear();
  StretchBtn = nil;
  Int32 cross = 0;
  // A row fixes its height before the loop because its cells copy it; a column's cells take the
  // bar's width instead.
  if (vertical_) cross = Width();
  else SetBarHeight(0);

  const Ref<ToolBar> self = Self();
  const Int32 last = ButtonsAvail.Ubound();
  // Counts cells, while Index counts items: with A, a hidden B and C, C gets k = 1 and Index 2.
  Int32 k = 0;
  Boolean found = false;
  for (Int32 i = 0; i <= last; ++i) {
    Ref<TBList> item = ButtonsAvail(i);
    if (!item->Visible) {
      // A hidden item gets no cell, so its control must be hidden here or it would stay on the
      // bar.
      if (item->RectControl) item->RectControl->Visible(false);
      YieldToNextThread();
      continue;
    }
    const Ref<Picture>& pic = SmallIcon ? item->Icon16 : item->Icon;
    const Ref<Picture>& mask = SmallIcon ? item->IconMask16 : item->IconMask;
    Int32 x = 0, y = 0;
    if (!ButtonsUsed.Empty()) {
      const TBButton& prev = *ButtonsUsed(ButtonsUsed.Ubound());
      if (vertical_) y = prev.y + prev.Height;
      else x = prev.x + prev.Width;
    }
    // Also evaluated for spacers, which then ignore it, so every item needs a picture; in a row it
    // can widen a control as well.
    const Int32 length =
        vertical_ ? GetAvailableButtonHeight(*item, pic, gap) : GetAvailableButtonWidth(*item, pic, gap);
    auto size = [&](Int32 len, Int32& w, Int32& h) {
      w = vertical_ ? cross : len;
      h = vertical_ ? len : Height();
    };
    Int32 w = 0, h = 0;
    Ref<TBButton> cell;
    if (item->IsSpace) {
      size(ButtonStyle->GetSpacerWidth(), w, h);
      cell = New<TBButton>(x, y, w, h, self, k, item->Index);
    } else if (item->RectControl) {
      size(length, w, h);
      cell = New<TBButton>(item->Name, item->Caption, item->HelpTag, x, y, w, h, self, item->Enabled, k, item->Index,
                           item->RectControl);
    } else {
      size(length, w, h);
      cell = New<TBButton>(item->Name, item->Caption, item->HelpTag, pic, mask, x, y, w, h, self, item->Enabled,
                           item->Selected, k, item->Index, item->Menu);
    }
    cell->item_ = item.shared();
    ButtonsUsed.Append(cell);
    // The first visible match wins. StretchStart takes the current width, including any earlier
    // stretch.
    if (item->RectControl && useIcon_ && item->Stretch && !found && item->RectControl->Width() >= item->DefaultWidth) {
      StretchBtn = cell;
      StretchStart = item->RectControl->Width();
      StretchDefault = item->DefaultWidth;
      found = true;
    }
    ++k;
    YieldToNextThread();
  }
  auto cellShowing = [this](const std::weak_ptr<TBList>& item) -> Ref<TBButton> {
    auto wanted = item.lock();
    // An item that was removed or hidden has no cell, so its hover or press is dropped.
    if (!wanted) return nil;
    for (const auto& c : ButtonsUsed)
      if (c->item_.lock() == wanted) return c;
    return nil;
  };
  MouseMoveBtn = cellShowing(hoveredItem);
  initialButton = cellShowing(pressedItem);
  StretchControl();
  Refresh(true);
}

void ToolBar::StretchControl() {
  // The spare room is measured along a row: a column does not stretch.
  if (!StretchBtn || !useIcon_ || isDragging_ || vertical_) return;
  RectControl& c = *StretchBtn->RectControl;
  const Int32 w = Width();
  if (w < LastButtonEnd && c.Width() == StretchDefault) return;
  const Int32 spare = w - LastButtonEnd;
  // Ends the recursion with Update. With a bar of 500, LastButtonEnd 420 and a start of 100, spare
  // is 80 and the control becomes 180 wide; the nested layout finds spare still 80 and stops here.
  if (spare == StretchWidth) return;
  // A negative spare narrows the control; the next row layout lifts it back to its default width
  // if it fell below.
  c.Width(StretchStart + spare);
  StretchWidth = spare;
  if (c.Width() < w) Update();
}

// ---------------------------------------------------------------------------
// Measurement

void ToolBar::SetBarHeight(Int32 height) {
  if (vertical_) {
    Height(height);
  } else if (!useIcon_) {
    Height(3 * ButtonStyle->GetButtonGap() - 3);
  } else if (SmallIcon) {
    Height(ButtonStyle->GetButtonGap() + 16);
  } else if (!ButtonStyle->GetCaptionsUnder()) {
    Height(GetButtonHeight() + ButtonStyle->GetButtonGap());
  } else if (!useCaption_) {
    Height(GetButtonHeight() + 2 * ButtonStyle->GetButtonGap() - 3);
  } else {
    Ref<Picture> probe = NewPicture(32, 32, 32);
    Graphics& pg = probe->GetGraphics();
    SetCaptionFont(pg);
    // Room for one line is enough in a row, where captions do not wrap. With gap 8, icons of 32
    // and a line of 14 the bar becomes 32 + 12 + 14 - 1 = 57 high.
    const Double lineHeight = pg.StringHeight("W", 1024);
    Height(ToInt32(GetButtonHeight() + 1.5 * ButtonStyle->GetButtonGap() + lineHeight - 1));
  }
  // Raised even when the height is unchanged. For a row, a handler that always calls Update would
  // recurse without end.
  if (Resized) Resized(*this, Left(), Top(), Width(), Height());
}

Int32 ToolBar::GetButtonHeight() {
  Int32 tallest = 0;
  for (Int32 i = 0; i <= ButtonsAvail.Ubound(); ++i) {
    // Hidden items count too, so showing or hiding a button does not change the bar's height; an
    // empty list gives 0.
    const Int32 h = ButtonsAvail(i)->Icon->Height();
    if (h > tallest) tallest = h;
    YieldToNextThread();
  }
  return tallest;
}

Int32 ToolBar::GetAvailableButtonWidth(TBList& item, const Ref<Picture>& pic, Int32 gap) {
  Graphics& g = GetGraphics();
  SetCaptionFont(g);
  const Double captionWidth = g.StringWidth(item.Caption);
  const Int32 picWidth = pic->Width();
  RectControl* control = item.RectControl.get();
  Int32 controlWidth = 0;
  if (control) {
    // A side effect of measuring: the control never stays narrower than its default width, which
    // undoes too much shrinking.
    if (control->Width() < item.DefaultWidth) control->Width(item.DefaultWidth);
    controlWidth = control->Width();
  }
  Int32 width = 0;
  if (!useIcon_) {
    width = ToInt32(captionWidth + 2 * gap);
  } else if (!useCaption_) {
    width = (control ? controlWidth : picWidth) + 2 * gap;
  } else if (!SmallIcon && ButtonStyle->GetCaptionsUnder()) {
    if (control) {
      width = ToInt32(captionWidth + 1.5 * gap + gap);
      if (width < controlWidth) width = controlWidth + 2 * gap;
    } else {
      // The wider of caption and icon sets the width: caption 40, icon 32 and gap 8 give 40 + 24 =
      // 64.
      width = ToInt32(captionWidth);
      if (picWidth > width) width = picWidth;
      width += 3 * gap;
    }
  } else if (control) {
    width = IsPushOrBevel(*control) ? controlWidth + 2 * gap : ToInt32(controlWidth + 1.5 * gap + captionWidth + gap);
  } else {
    width = ToInt32(picWidth + 1.5 * gap + captionWidth + gap);
  }
  if (!control && item.Menu) width += ButtonStyle->GetDropDownWidth();
  return width;
}

Int32 ToolBar::GetAvailableButtonHeight(TBList& item, const Ref<Picture>&, Int32 gap) {
  Graphics& g = GetGraphics();
  SetCaptionFont(g);
  // Wrapped to the column's width less one gap, and measured only in the branches that need it.
  auto captionHeight = [&] { return GetTextHeight(g, item.Caption, Width() - gap); };
  RectControl* control = item.RectControl.get();
  if (!useIcon_) return captionHeight() + 2 * gap;
  if (!useCaption_ && SmallIcon) return control ? control->Height() + 2 * gap : 16 + gap;
  if (!useCaption_) {
    return control ? control->Height() + 2 * gap : GetButtonHeight() + 2 * ButtonStyle->GetButtonGap() - 3;
  }
  if (control) {
    return IsPushOrBevel(*control) ? control->Height() + 2 * gap : control->Height() + captionHeight() + 2 * gap;
  }
  if (SmallIcon) {
    // The taller side wins: with gap 8, two lines of 14 need 44 against 24 for a 16-pixel icon.
    Int32 h = captionHeight() + 2 * gap;
    const Int32 byIcon = item.Icon16->Height() + gap;
    return byIcon > h ? byIcon : h;
  }
  return item.Icon->Height() + captionHeight() + 2 * gap;
}

// ---------------------------------------------------------------------------
// Captions on several lines

std::vector<String> ToolBar::WrapLines(Graphics& g, const String& text, Int32 wrapWidth) {
  std::vector<String> lines;
  if (text.empty()) return lines;
  std::vector<String> words;
  size_t start = 0;
  for (;;) {
    const size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == String::npos ? String::npos : blank - start));
    if (blank == String::npos) break;
    start = blank + 1;
  }
  String building, lastFit;
  for (const String& word : words) {
    // The first word gets a leading blank that is trimmed later but counts in the measured width.
    building += " " + word;
    if (g.StringWidth(building) < wrapWidth) {
      lastFit = building;
    } else {
      // The word that no longer fits opens the next line unmeasured, so a word wider than the
      // limit is not broken. If "Save All" fits and "Save All Files" does not, the lines are "Save
      // All" and "Files".
      lines.push_back(Trim(lastFit));
      building = word;
      lastFit = word;
    }
    YieldToNextThread();
  }
  if (!building.empty()) lines.push_back(Trim(building));
  return lines;
}

Int32 ToolBar::GetTextHeight(Graphics& g, const String& text, Int32 wrapWidth) {
  g.UseOldRenderer(true);
  Double sum = 0;
  for (const String& line : WrapLines(g, text, wrapWidth)) sum += g.StringHeight(line, wrapWidth);
  g.UseOldRenderer(false);
  // Heights are summed as fractions and converted once, so rounding does not add up over the
  // lines.
  return ToInt32(sum);
}

void ToolBar::DrawMultiLineText(Graphics& g, const String& text, Int32 x, Int32 y, Int32 wrapWidth, Int32 centreWidth) {
  const std::vector<String> lines = WrapLines(g, text, wrapWidth);
  Double sum = 0;
  // Goes from the last line up because y is that line's baseline: three lines of 14 at y = 60 land
  // on 60, 46 and 32.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    // The caller sets the font beforehand. A line of 50 in a width of 80 starts at x + 15; one
    // wider than centreWidth starts left of x.
    const Int32 left = ToInt32(x + (centreWidth - g.StringWidth(*it)) / 2);
    g.DrawString(*it, left, y - sum, 0, false);
    sum += g.StringHeight(*it, wrapWidth);
    YieldToNextThread();
  }
}
