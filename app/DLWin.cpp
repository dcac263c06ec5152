/*
 * Lays out a small floating progress window and hands out the open one through its accessor. The
 * code doing the work moves the bar and sets the text through the named controls; nothing here
 * advances them.
 */
#include "app/DLWin.h"

void DLWin::Layout() {
  Title("Update");
  Width(300);
  Height(69);
  Frame(Floating);
  Placement(MainScreen);
  CloseButton(false);
  Resizeable(false);
  MinimizeButton(false);
  MaximizeButton(false);
  Visible(true);
}

void DLWin::CreateControls() {
  auto bar = New<ProgressBar>();
  bar->SetBounds(20, 13, 260, 20);
  // The bar starts empty and runs from 0 to 100, so progress is set as a percentage.
  bar->Maximum(100);
  bar->Value(0);
  bar->Enabled(true);
  AddControl("progress", bar);

  auto label = New<Label>();
  label->TextSize(10);
  label->TextFont("Geneva");
  label->SetBounds(20, 40, 260, 20);
  label->Text("");
  label->TextAlign(Label::AlignLeft);
  label->TextColor(RGB(0, 0, 0));
  label->Multiline(false);
  label->Selectable(false);
  label->Transparent(false);
  AddControl("Prog", label);

  // Never fires: kept off.
  auto timer = New<Timer>();
  timer->Period(500);
  timer->Mode(Timer::ModeOff);
  AddControl("DTimer", timer);

  auto cancel = New<PushButton>();
  cancel->TextSize(10);
  cancel->TextFont("Geneva");
  // Shares the label's row: it spans 201 to 281 and the label 20 to 280, so the two would overlap
  // if it were shown.
  cancel->SetBounds(201, 40, 80, 20);
  cancel->Caption("Cancel");
  cancel->Visible(false);
  cancel->Default(false);
  cancel->Cancel(false);
  cancel->Action = Handler(this, &DLWin::can_Action);
  AddControl("can", cancel);
}

// Only raises the flag; the window stays open and nothing is stopped here.
void DLWin::can_Action(PushButton&) { Cancel = true; }

Ref<class DLWin> DLWin() { return WindowAccessor<class DLWin>(); }
