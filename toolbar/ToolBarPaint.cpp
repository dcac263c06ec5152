// The toolbar's painting: the off-screen buffer, the cells that fit, the
// overflow menu of those that do not, and the gradient the style draws with.
#include "toolbar/ToolBar.h"

#include "platform/Numbers.h"
#include "platform/Thread.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Graphics.h"

Ref<Picture> ToolBar::NewBuffer(Int32 width, Int32 height) { return NewPicture(width, height, 32); }

void ToolBar::Event_Paint(Graphics&, const Array<Rect>&) {
  // Nothing to draw with until Setup has given the bar its style.
  if (!ButtonStyle) return;
  PrepareBuffer();
  if (!gBuffer) return;
  const Int32 barLength = vertical_ ? Height() : Width();
  // Taken before PrepareButtons, which changes hasMore. It is the same test PrepareButtons makes
  // when it decides whether to reserve the arrow's width.
  const Boolean arrowRoomKept = hasMore && barLength < LastButtonEnd;
  PrepareButtons(0, 0, Width(), Height());
  if (!ButtonsUsed.Empty()) {
    const TBButton& last = *ButtonsUsed(ButtonsUsed.Ubound());
    LastButtonEnd = vertical_ ? last.y + last.Height : last.x + last.Width;
  }
  // A pass that finds the arrow due without having kept room for it has drawn
  // the arrow over the last painted cell: paint once more with the room kept,
  // as the next pass would, so that no single repaint leaves that look.
  if (!arrowRoomKept && hasMore && barLength < LastButtonEnd) {
    PrepareBuffer();
    if (!gBuffer) return;
    PrepareButtons(0, 0, Width(), Height());
  }
  // The pass above painted the cells at rest, so the pressed or hover look has to be laid on
  // afterwards.
  RestorePointerLook();
  StretchControl();
}

// Leaves a buffer of the bar's present size with only the background in it. Callers must paint
// what they mean to copy to the screen, and ButtonStyle must be set before the call.
void ToolBar::PrepareBuffer() {
  if (!gBuffer || gBuffer->Width() != Width() || gBuffer->Height() != Height()) {
    gBuffer = NewBuffer(Width(), Height());
  } else {
    gBuffer->GetGraphics().ClearRect(0, 0, Width(), Height());
  }
  if (!gBuffer) {
    MsgBox("You have insufficient memory to perform this action: PrepareBuffer");
    Quit(1);
    return;
  }
  ButtonStyle->ToolbarBackground(gBuffer->GetGraphics(), *this);
}

// Adds up cell lengths and hides the cells from the first one that no longer fits. On a bar of
// 100, three cells of 45 reach 45, 90 and 135, so two are painted; with 12 kept for the arrow they
// reach 57, 102 and 147, and one is.
void ToolBar::PrepareButtons(Int32 x, Int32 y, Int32 w, Int32 h) {
  if (ButtonsUsed.Empty() || !gBuffer) return;
  MoreMenu = New<MenuItem>();
  // Starts at -1 so that it ends as the index of the last painted cell, which is how ScanLast uses
  // it.
  TotalVisibleButtons = -1;
  const Int32 barLength = vertical_ ? Height() : Width();
  Int64 sum = 0;
  if (hasMore && barLength < LastButtonEnd) sum = ButtonStyle->GetMoreArrowWidth(gBuffer->GetGraphics());
  for (const Ref<TBButton>& cell : ButtonsUsed) {
    sum += vertical_ ? cell->Height : cell->Width;
    if (sum <= barLength) DrawButtonsPaint(*cell);
    else DrawButtonsHide(*cell);
  }
  if (hasMore) {
    // On a horizontal bar with a stretch cell, the arrow is drawn only if the cells exceed the
    // width while that cell's control stands at StretchDefault.
    const Boolean arrow =
        vertical_ || !StretchBtn || (Width() < LastButtonEnd && StretchBtn->RectControl->Width() == StretchDefault);
    if (arrow) ButtonsUsed(0)->DrawMoreArrow(gBuffer->GetGraphics());
  }
  SetErase();
  GetGraphics().DrawPicture(gBuffer, x, y, w, h, x, y, w, h);
}

void ToolBar::DrawButton(Int32 x, Int32 y, Int32 w, Int32 h) {
  if (!gBuffer) return;
  GetGraphics().DrawPicture(gBuffer, x, y, w, h, x, y, w, h);
}

void ToolBar::DrawButtonsPaint(TBButton& btn) {
  btn.IsHidden = false;
  btn.PaintButton(gBuffer->GetGraphics());
  if (btn.RectControl) btn.RectControl->Visible(true);
  // Painted cells come before hidden ones, so a later DrawButtonsHide can set this again and the
  // last word is right for the whole bar.
  hasMore = false;
  ++TotalVisibleButtons;
}

void ToolBar::DrawButtonsHide(TBButton& btn) {
  if (btn.RectControl) btn.RectControl->Visible(false);
  // A space has no entry in the overflow menu and leaves hasMore alone, so cut-off spaces by
  // themselves bring up no arrow.
  if (btn.IsSpace) return;
  btn.IsHidden = true;
  // A cell with a menu becomes a submenu of new items with the same texts and tags, leaving the
  // cell's own menu untouched. Other cells become one entry tagged with their name, which
  // ShowPopUpMenu hands to Action.
  if (btn.Menu) {
    auto sub = New<MenuItem>(btn.Caption);
    MenuItem& menu = *btn.Menu;
    for (Int32 i = 0; i < menu.Count(); ++i) {
      Ref<MenuItem> source = menu.Item(i);
      sub->Append(New<MenuItem>(source->Text()));
      sub->Item(sub->Count() - 1)->Tag(source->Tag());
      YieldToNextThread();
    }
    MoreMenu->Append(sub);
  } else {
    MoreMenu->Append(New<MenuItem>(btn.Caption));
    Ref<MenuItem> entry = MoreMenu->Item(MoreMenu->Count() - 1);
    entry->Tag(btn.Name);
    if (!btn.Enabled) entry->Enabled(false);
  }
  hasMore = true;
}

// One painted cell with a control is enough to have the background erased.
void ToolBar::SetErase() {
  const Int32 n = ScanLast();
  Boolean hosts = false;
  for (Int32 i = 0; i <= n; ++i) {
    YieldToNextThread();
    if (ButtonsUsed(i)->RectControl) {
      hosts = true;
      break;
    }
  }
  EraseBackground(hosts);
}

void ToolBar::RefreshControls() {
  const Int32 n = ScanLast();
  for (Int32 i = 0; i <= n; ++i) {
    if (const Ref<::RectControl>& c = ButtonsUsed(i)->RectControl) c->RefreshRect(0, 0, c->Width(), c->Height(), false);
    YieldToNextThread();
  }
}

// The pressed look goes straight to the screen, the hover look through the buffer. During a press
// no hover is drawn, and a pressed cell the pointer has left stays at rest.
void ToolBar::RestorePointerLook() {
  if (!gBuffer || hasLostFocus || isDragging_) return;
  if (IsMouseDown) {
    if (Shown(initialButton) && !MouseExitedButton) initialButton->MouseDown(GetGraphics());
    return;
  }
  if (!Shown(MouseMoveBtn) || !MouseMoveBtn->Enabled) return;
  TBButton& cell = *MouseMoveBtn;
  if (cell.RectControl && useIcon_) return;
  ButtonStyle->ButtonOver(gBuffer->GetGraphics(), cell, *this);
  DrawButton(cell.x, cell.y, cell.Width, cell.Height);
}

void ToolBar::LostFocus(Boolean lost) {
  hasLostFocus = lost;
  Refresh(true);
}

// Draws h + 1 rows from c2 at the top to c1 at the bottom. With h = 10 and a channel of 200 in c2
// and 100 in c1, row 0 gets 200, row 5 gets 150 and row 10 gets 100.
void ToolBar::DrawGradient(Graphics& g, Int32 x, Int32 y, Int32 w, Int32 h, Color c1, Color c2) {
  for (Int32 k = 0; k <= h; ++k) {
    // A gradient of height 0 is its top row alone.
    const Double t = h == 0 ? 0.0 : static_cast<Double>(k) / h;
    auto ch = [t](UInt8 top, UInt8 bottom) { return ToInt32((1 - t) * top + t * bottom); };
    g.ForeColor(RGB(ch(c2.Red, c1.Red), ch(c2.Green, c1.Green), ch(c2.Blue, c1.Blue)));
    g.DrawLine(x, y + k, x + w, y + k);
    YieldToNextThread();
  }
}
