// The toolbar's pointer handling: hover, press, click, press tracking and
// drag reordering.
#include "toolbar/ToolBar.h"

#include "platform/Thread.h"
#include "platform/desktop/Graphics.h"
#include "platform/desktop/System.h"
#include "platform/desktop/Window.h"

// ---------------------------------------------------------------------------
// Hit tests

Int32 ToolBar::ScanLast() const { return std::min(TotalVisibleButtons, ButtonsUsed.Ubound()); }

// Compares only along the bar, so a caller that cares about the other direction must test it
// itself. Both ends are exclusive: a cell at 30 of length 20 holds 31 to 49, and a point on the
// edge two cells share is in neither.
Boolean ToolBar::Contains(const TBButton& cell, Int32 x, Int32 y) const {
  if (vertical_) return cell.y < y && y < cell.y + cell.Height;
  return cell.x < x && x < cell.x + cell.Width;
}

// Tells whether a remembered cell is still on the bar and painted. The index is checked before it
// is used, and the slot must hold this very cell, because the layout can change while MouseMoveBtn
// or initialButton keeps an older one.
Boolean ToolBar::Shown(const Ref<TBButton>& cell) const {
  return cell && !cell->IsHidden && cell->Index >= 0 && cell->Index <= ScanLast() && ButtonsUsed(cell->Index) == cell;
}

// Searches the painted range only, but may return a space or a disabled cell, so callers check for
// those themselves. Gives nil when nothing is painted, as ScanLast is then -1.
Ref<TBButton> ToolBar::GetCurrentButton(Int32 x, Int32 y) {
  const Int32 n = ScanLast();
  for (Int32 i = 0; i <= n; ++i) {
    Ref<TBButton> cell = ButtonsUsed(i);
    if (Contains(*cell, x, y)) return cell;
    YieldToNextThread();
  }
  return nil;
}

// Adds the bar's place in its window and the window's place on the screen. Without a window the
// result stays relative to the bar's own origin.
void ToolBar::ScreenPoint(Int32 x, Int32 y, Int32& sx, Int32& sy) {
  sx = Left() + x;
  sy = Top() + y;
  if (Ref<::Window> w = TrueWindow()) {
    sx += w->Left();
    sy += w->Top();
  }
}

// ---------------------------------------------------------------------------
// Hover

void ToolBar::MouseOverScan(Int32 x, Int32 y) {
  const Int32 n = ScanLast();
  for (Int32 i = 0; i <= n; ++i) {
    Ref<TBButton> cell = ButtonsUsed(i);
    if (Contains(*cell, x, y)) {
      if (cell->IsSpace || cell->IsHidden) {
        ResetMouse();
        return;
      }
      // The hover changes only on entering another cell with no button held. PrepareBuffer leaves
      // nothing but the background in the buffer, so the cell left and the cell entered are each
      // painted again and just their rectangles are copied to the screen.
      if (!IsMouseDown && cell != MouseMoveBtn) {
        PrepareBuffer();
        if (!gBuffer) return;
        Graphics& buf = gBuffer->GetGraphics();
        // A cell cut off since it was entered lies under the overflow arrow.
        if (Shown(MouseMoveBtn) && (!MouseMoveBtn->RectControl || !useIcon_)) {
          MouseMoveBtn->PaintButton(buf);
          DrawButton(MouseMoveBtn->x, MouseMoveBtn->y, MouseMoveBtn->Width, MouseMoveBtn->Height);
        }
        MouseMoveBtn = cell;
        if (!cell->RectControl || !useIcon_) {
          cell->MouseEnter(buf);
          DrawButton(cell->x, cell->y, cell->Width, cell->Height);
        }
        HasReset = false;
        RaiseMouseOver(cell->Name);
      }
      return;
    }
    // A point in no cell ends the hover only when it lies beyond the outer cells. On an edge
    // between two cells the hover stays as it is, which avoids a flicker on the way across.
    const TBButton& first = *ButtonsUsed(0);
    const TBButton& last = *ButtonsUsed(ButtonsUsed.Ubound());
    if ((!vertical_ && x < first.x) || x > last.x + last.Width || (vertical_ && y < first.y) ||
        y > last.y + last.Height) {
      ResetMouse();
      return;
    }
    YieldToNextThread();
  }
}

// HasReset turns repeated calls into no-ops until MouseOverScan enters a cell again. The ScanLast
// test keeps ButtonsUsed(0) from being read when no cell is painted.
void ToolBar::ResetMouse() {
  if (HasReset || ScanLast() < 0) return;
  HasReset = true;
  ButtonsUsed(0)->MouseExit();
  RaiseMouseOver("");
  HelpTagShow("");
  PrepareBuffer();
  if (gBuffer && Shown(MouseMoveBtn) && (!MouseMoveBtn->RectControl || !useIcon_)) {
    MouseMoveBtn->PaintButton(gBuffer->GetGraphics());
    DrawButton(MouseMoveBtn->x, MouseMoveBtn->y, MouseMoveBtn->Width, MouseMoveBtn->Height);
  }
  MouseMoveBtn = nil;
}

void ToolBar::Event_MouseMove(Int32 x, Int32 y) {
  if (ButtonsUsed.Empty() || hasLostFocus) return;
  MouseOverScan(x, y);
}

void ToolBar::Event_MouseExit() {
  // While the button is held the hover stays, since Event_MouseUp or Event_MouseCancel settles it
  // when the press ends.
  if (!IsMouseDown) ResetMouse();
}

// ---------------------------------------------------------------------------
// Press and release

Boolean ToolBar::Event_MouseDown(Int32 x, Int32 y) {
  Ref<TBButton> hit = GetCurrentButton(x, y);
  // The overflow arrow is tested ahead of the cells because it has the end of the bar to itself.
  // With a width of 300 and an arrow of 12, x from 289 to 299 opens the menu.
  if (hasMore) {
    const Int32 arrowWidth = ButtonStyle->GetMoreArrowWidth(GetGraphics());
    const Boolean onArrow =
        vertical_ ? (Height() - arrowWidth < y && y < Height()) : (Width() - arrowWidth < x && x < Width());
    if (onArrow) {
      Int32 sx = 0, sy = 0;
      ScreenPoint(x, y, sx, sy);
      const String choice = ShowPopUpMenu(MoreMenu, sx, sy);
      // On a preference bar a choice from the overflow menu selects the button the tag names, as a
      // click on a painted cell does.
      if (IsPreference && !choice.empty()) {
        DeselectAllButtons();
        SelectButton(choice, true);
      }
      return false;
    }
  }
  if (IsContextualClick()) {
    ShowToolbarMenu();
    return false;
  }
  if (ButtonsUsed.Empty() || !hit) return false;
  const Boolean commandDown = Keyboard::AsyncCommandKey();
  // A space takes a press only with the command key down, since it can be dragged but has no click
  // of its own.
  if ((hit->IsSpace && !commandDown) || hit->IsHidden || hasLostFocus || !hit->Enabled) return false;
  initialButton = hit;
  const TBButton& first = *ButtonsUsed(0);
  const TBButton& last = *ButtonsUsed(ButtonsUsed.Ubound());
  const Boolean within =
      vertical_ ? (first.y < y && y < last.y + last.Height) : (first.x < x && x < last.x + last.Width);
  return within ? MouseDownCheck(x, y, commandDown) : false;
}

// Expects initialButton to be set. A press with the command key starts a drag, except on a
// preference bar; other presses draw the pressed look, and a cell with a menu opens it at once.
Boolean ToolBar::MouseDownCheck(Int32 x, Int32 y, Boolean commandDown) {
  IsMouseDown = true;
  if (commandDown && !IsPreference) {
    initialButton->MouseDrag(GetGraphics());
    DragX = x;
    DragY = y;
    DragIndex = initialButton->Index;
    // No cell has index -1, so the first step of DragReorder finds the indexes different and works
    // out its threshold.
    DragIndexOld = -1;
    isDragging_ = true;
    return true;
  }
  Ref<TBButton> cell = initialButton;
  cell->MouseDown(GetGraphics());
  if (cell->Menu && !IsPreference) {
    Int32 sx = 0, sy = 0;
    if (vertical_) ScreenPoint(Width(), cell->y, sx, sy);
    else ScreenPoint(cell->x, Height(), sx, sy);
    ShowPopUpMenu(cell->Menu, sx, sy);
    // The menu has already run to its end inside ShowPopUpMenu, so the press is over here and must
    // not be tracked further.
    IsMouseDown = false;
    return false;
  }
  return true;
}

void ToolBar::Event_MouseUp(Int32 x, Int32 y) {
  // Cleared first, because the MouseOverScan at the end enters a cell only while no button is
  // held.
  IsMouseDown = false;
  const Boolean across = vertical_ ? (0 < x && x < Width()) : (0 < y && y < Height());
  // A click counts only when the release falls on the pressed cell. GetCurrentButton looks along
  // the bar alone, so the other direction is tested separately.
  if (!isDragging_ && across && initialButton && GetCurrentButton(x, y) == initialButton) PreferenceChanged(x, y);
  // The layout may have shrunk since the drag began.
  if (DragIndex >= 0 && DragIndex <= ButtonsUsed.Ubound() && ButtonsUsed(DragIndex)->IsDragging) {
    ButtonsUsed(DragIndex)->IsDragging = false;
    Update();
  }
  const Boolean wasDragging = isDragging_;
  initialButton = nil;
  isDragging_ = false;
  DragDirection.clear();
  MouseMoveBtn = nil;
  MouseExitedButton = false;
  if (wasDragging) Refresh(true);
  // MouseMoveBtn is nil by now, so the cell under the pointer is entered afresh and gets its hover
  // look back.
  if (0 < x && x < Width() && 0 < y && y < Height()) MouseOverScan(x, y);
}

void ToolBar::Event_MouseCancel() {
  // Both cells are copied before Event_MouseUp, which clears initialButton and MouseMoveBtn.
  const Ref<TBButton> pressed = initialButton, hovered = MouseMoveBtn;
  const Boolean wasDragging = isDragging_;
  // Left of and above the bar: in no cell, and no click across the bar.
  Event_MouseUp(-1, -1);
  // The pressed look went straight onto the screen and no move has put it
  // back; clearing the hover repaints the hovered cell.
  if (!wasDragging && pressed != hovered) RestCell(pressed);
  // Put back for a moment so that ResetMouse knows which cell to repaint at rest.
  MouseMoveBtn = hovered;
  ResetMouse();
  // ResetMouse returns early when the hover was reset before, and would then leave the restored
  // cell in place.
  MouseMoveBtn = nil;
}

// Repaints one cell without its pressed or hover look. PrepareBuffer has wiped the other cells
// from the buffer, so only this cell's rectangle may be copied.
void ToolBar::RestCell(const Ref<TBButton>& cell) {
  if (!Shown(cell) || (cell->RectControl && useIcon_)) return;
  PrepareBuffer();
  if (!gBuffer) return;
  cell->PaintButton(gBuffer->GetGraphics());
  DrawButton(cell->x, cell->y, cell->Width, cell->Height);
}

void ToolBar::DeselectAllButtons() {
  for (Int32 i = 0; i <= ButtonsAvail.Ubound(); ++i) {
    ButtonsAvail(i)->Selected = false;
    YieldToNextThread();
  }
}

// Serves ordinary clicks as well: on a preference bar the button first becomes the only selected
// one, and in both modes its MouseUp runs.
void ToolBar::PreferenceChanged(Int32 x, Int32 y) {
  Ref<TBButton> btn = GetCurrentButton(x, y);
  if (!btn) return;
  if (IsPreference && btn->Enabled) {
    DeselectAllButtons();
    SelectButton(btn->Name, true);
  }
  btn->MouseUp();
}

// ---------------------------------------------------------------------------
// Press tracking and drag reordering

void ToolBar::Event_MouseDrag(Int32 x, Int32 y) {
  // A repeated event at the same point has nothing to do. DragX and DragY hold the previous point
  // for both dragging and press tracking, so they are updated last.
  if (x == DragX && y == DragY) return;
  if (!IsMouseDown) return;
  if (isDragging_) {
    if (NoCustomize || IsPreference) return;
    PrepareBuffer();
    if (!gBuffer) return;
    const Int32 u = ButtonsUsed.Ubound();
    if (!vertical_) {
      // The cell follows the pointer's step first, then the reorder may swap it with a neighbour.
      // That can change DragIndex, so the cell is fetched again afterwards.
      ButtonsUsed(DragIndex)->x += x - DragX;
      DragReorderHor(x, u);
      const TBButton& c = *ButtonsUsed(DragIndex);
      const Int32 left = x < DragX ? c.x : c.x - DragX;
      const Int32 width = x < DragX ? c.x + c.Width : c.x + c.Width + DragX;
      if (c.x >= 0) {
        PrepareButtons(left, 0, width, Height());
        RefreshControls();
      }
    } else {
      ButtonsUsed(DragIndex)->y += y - DragY;
      DragReorderVert(y, u);
      const TBButton& c = *ButtonsUsed(DragIndex);
      const Int32 top = y < DragY ? c.y : c.y - DragY;
      const Int32 height = y < DragY ? c.y + c.Height : c.y + c.Height + DragY;
      if (c.y >= 0) {
        PrepareButtons(0, top, Width(), height);
        RefreshControls();
      }
    }
    // Marked after the swap, when DragIndex names the cell's present slot; Event_MouseUp looks for
    // the mark there.
    ButtonsUsed(DragIndex)->IsDragging = true;
    DragX = x;
    DragY = y;
    return;
  }

  Ref<TBButton> btn = GetCurrentButton(x, y);
  if (!btn || !initialButton) return;
  TBButton& pressed = *initialButton;
  const Boolean away = y < 0 || y > Height() || x < 0 || x > Width() || btn != initialButton ||
                       (!vertical_ && (x > btn->x + btn->Width || x < btn->x)) ||
                       (vertical_ && (y > btn->y + btn->Height || y < btn->y));
  // A pressed cell cut off by a resize since the press is not drawn over the arrow.
  const Boolean shown = Shown(initialButton);
  // Off the pressed cell it gets its resting look, and MouseExitedButton records that, so the
  // first move back inside draws it pressed again, once.
  if (away) {
    PrepareBuffer();
    if (gBuffer && shown) {
      pressed.PaintButton(gBuffer->GetGraphics());
      DrawButton(pressed.x, pressed.y, pressed.Width, pressed.Height);
    }
    MouseExitedButton = true;
  }
  const Boolean inside =
      pressed.x < x && x < pressed.x + pressed.Width && pressed.y < y && y < pressed.y + pressed.Height;
  if (inside && MouseExitedButton && shown) {
    MouseExitedButton = false;
    PrepareBuffer();
    if (gBuffer) {
      pressed.MouseDown(gBuffer->GetGraphics());
      DrawButton(pressed.x, pressed.y, pressed.Width, pressed.Height);
    }
  }
  DragX = x;
  DragY = y;
}

void ToolBar::DragReorderHor(Int32 x, Int32 u) { DragReorder(x, DragX, u, &TBButton::x, &TBButton::Width, "L", "R"); }

void ToolBar::DragReorderVert(Int32 y, Int32 u) { DragReorder(y, DragY, u, &TBButton::y, &TBButton::Height, "U", "D"); }

// One routine for both directions of the bar, with start and length naming the members to compare.
// The dragged cell trades places once its leading edge reaches the neighbour's far edge: moving on
// past a neighbour at 100 of length 40, the threshold is 140, so a cell of length 30 swaps at 110.
void ToolBar::DragReorder(Int32 at, Int32 last, Int32 u, Int32 TBButton::*start, Int32 TBButton::*length,
                          const char* back, const char* on) {
  if (at < last && DragIndex > 0) {
    // After a swap the other way, DragEnd may hold that direction's threshold. Moving DragIndexOld
    // off DragIndex, say from 3 to 2 while DragIndex is 3, forces a new one.
    if (DragDirection == on) --DragIndexOld;
    const TBButton& d = *ButtonsUsed(DragIndex);
    const TBButton& p = *ButtonsUsed(DragIndex - 1);
    if (DragIndex != DragIndexOld) {
      DragEnd = p.*start;
      DragIndexOld = DragIndex;
    }
    if (d.*start <= DragEnd) {
      ReplaceArrayItem(d.IndexAvail, p.IndexAvail);
      Update();
      // The dragged cell now sits one slot earlier, and DragIndex has to follow it.
      --DragIndex;
      DragDirection = back;
    }
  } else if (at > last && DragIndex < u) {
    if (DragDirection == back) ++DragIndexOld;
    const TBButton& d = *ButtonsUsed(DragIndex);
    const TBButton& q = *ButtonsUsed(DragIndex + 1);
    if (DragIndex != DragIndexOld) {
      DragEnd = q.*start + q.*length;
      DragIndexOld = DragIndex;
    }
    if (d.*start + d.*length >= DragEnd) {
      ReplaceArrayItem(d.IndexAvail, q.IndexAvail);
      Update();
      ++DragIndex;
      DragDirection = on;
    }
  }
}
