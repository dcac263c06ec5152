// Window1: building the window and its controls, its lifecycle and its title.
#include "window/Window1.h"

#include "model/File.h"
#include "model/Globe.h"
#include "window/Window1Host.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Menu.h"

#include <algorithm>
#include <vector>

void Window1Thread1::Detach() {
  // A playback loop must not outlive the window whose panels it moves.
  if (Thread::Current() != this) Kill();
  Control::Detach();
}

namespace {
Window1Host* g_windowHost = nullptr;

// The hosts of the main windows that exist, newest last; the newest serves the
// panels, so a window built beside another (an off-screen render) hands the
// panels back when it goes.
std::vector<GraphHost*>& Hosts() {
  static std::vector<GraphHost*> hosts;
  return hosts;
}
}  // namespace

void SetWindow1Host(Window1Host* host) { g_windowHost = host; }
Window1Host* TheWindow1Host() { return g_windowHost; }

Window1::Window1() {
  Hosts().push_back(this);
  SetGraphHost(this);
}

Window1::~Window1() {
  auto& hosts = Hosts();
  hosts.erase(std::remove(hosts.begin(), hosts.end(), static_cast<GraphHost*>(this)), hosts.end());
  SetGraphHost(hosts.empty() ? nullptr : hosts.back());
}

Ref<MenuItem> Window1::MenuEntry(const String& name) const {
  Ref<::MenuBar> bar = MenuBar();
  return bar ? bar->FindItem(name) : nil;
}

void Window1::Layout() {
  if (Window1Host* host = TheWindow1Host()) MenuBar(host->WindowMenuBar());
  Title("Telvane");
  Width(970);
  Height(426);
  MinWidth(64);
  MinHeight(64);
  MaxWidth(32000);
  MaxHeight(32000);
  Frame(Document);
  Placement(DefaultPlacement);
  CloseButton(true);
  MinimizeButton(true);
  MaximizeButton(false);
  Resizeable(true);
  LiveResize(true);
  MenuBarVisible(true);
  FullScreen(false);
  BackColor(RGB(255, 255, 255));
  HasBackColor(false);
  Composite(false);
  Visible(true);
}

void Window1::CreateControls() { _CreateControls0(); }

namespace {
void Anchor(RectControl& c, Boolean left, Boolean top, Boolean right, Boolean bottom) {
  c.LockLeft(left);
  c.LockTop(top);
  c.LockRight(right);
  c.LockBottom(bottom);
}

void CommonSettings(RectControl& c, Int32 tabIndex) {
  c.Visible(true);
  c.Enabled(true);
  c.HelpTag("");
  c.AutoDeactivate(true);
  c.TabIndex(tabIndex);
}

void PlainFont(RectControl& c) {
  c.TextFont("Geneva");
  c.Bold(false);
  c.Italic(false);
  c.Underline(false);
}

void BevelSettings(BevelButton& b, const String& caption) {
  PlainFont(b);
  b.Caption(caption);
  b.TextColor(RGB(0, 0, 0));
  b.CaptionAlign(3);
  b.CaptionPlacement(1);
  b.Icon(nil);
  b.IconAlign(0);
  b.Bevel(0);
  b.ButtonType(BevelButton::PushType);
  b.HasMenu(0);
  b.MenuValue(0);
  b.Value(false);
  b.HasBackColor(false);
  b.AcceptFocus(false);
}

void ScrollSettings(ScrollBar& s, Int32 lineStep, Int32 pageStep) {
  s.Minimum(0);
  s.Maximum(0);
  s.Value(0);
  s.LineStep(lineStep);
  s.PageStep(pageStep);
  s.LiveScroll(true);
  s.AcceptFocus(false);
}
}  // namespace

Ref<Window1G> Window1::NewPanel(Int32 index) {
  auto g = New<Window1G>(index);
  // The designed settings of G(1): on page 0 of the tab panel, taking the focus.
  CommonSettings(*g, 0);
  g->SetBounds(20, 76, 692, 314);
  Anchor(*g, true, false, true, false);
  g->AcceptFocus(true);
  g->UseFocusRing(false);
  g->DoubleBuffer(false);
  g->AcceptTabs(false);
  g->EraseBackground(false);
  g->MinBottom = 0;
  g->MaxBottom = 0;
  g->Parent(Tab());
  g->PanelIndex(0);
  g->GotFocus = Handler(this, &Window1::G_GotFocus);
  g->Open = Handler(this, &Window1::G_Open);
  g->MouseDown = Handler(this, &Window1::G_MouseDown);
  g->LostFocus = Handler(this, &Window1::G_LostFocus);
  g->MouseDrag = Handler(this, &Window1::G_MouseDrag);
  g->UpdateTime = Handler(this, &Window1::G_UpdateTime);
  g->MouseUp = Handler(this, &Window1::G_MouseUp);
  g->KeyDown = Handler(this, &Window1::G_KeyDown);
  AddControl("G", g);
  return g;
}

void Window1::_CreateControls0() {
  // 1. Tab
  auto tab = New<TabPanel>();
  AddControl("Tab", tab);
  tab->TextSize(10);
  CommonSettings(*tab, 0);
  PlainFont(*tab);
  tab->SetBounds(20, 46, 692, 344);
  Anchor(*tab, true, true, true, true);
  tab->Append("Default");
  tab->Value(0);
  tab->SmallTabs(false);
  tab->Change = Handler(this, &Window1::Tab_Change);

  // 2. G(1), the first graph panel, on the page "Default".
  NewPanel(1);

  // 3. G(0): off the window, never counted or drawn.
  auto g0 = New<Window1G>(0);
  AddControl("G", g0);
  CommonSettings(*g0, 1);
  g0->SetBounds(-20, 36, 5, 5);
  Anchor(*g0, false, false, false, false);
  g0->AcceptFocus(true);
  g0->UseFocusRing(false);
  g0->DoubleBuffer(false);
  g0->AcceptTabs(false);
  g0->EraseBackground(true);
  g0->MinBottom = 0;
  g0->MaxBottom = 0;
  g0->GotFocus = Handler(this, &Window1::G_GotFocus);
  g0->Open = Handler(this, &Window1::G_Open);
  g0->MouseDown = Handler(this, &Window1::G_MouseDown);
  g0->LostFocus = Handler(this, &Window1::G_LostFocus);
  g0->MouseDrag = Handler(this, &Window1::G_MouseDrag);
  g0->UpdateTime = Handler(this, &Window1::G_UpdateTime);
  g0->MouseUp = Handler(this, &Window1::G_MouseUp);
  g0->KeyDown = Handler(this, &Window1::G_KeyDown);

  // 4. Grid: the item grid; Grid_Open sizes its columns.
  auto grid = New<DataGrid>();
  AddControl("Grid", grid);
  CommonSettings(*grid, 1);
  grid->SetBounds(724, 46, 246, 380);
  Anchor(*grid, false, true, true, true);
  grid->Cols(4);
  grid->Rows(0);
  grid->FreezeCols(0);
  grid->HasHeader(true);
  grid->DefaultRowHeight(16);
  grid->DefaultColumnWidth(0);
  grid->VerticalScrollbar(true);
  grid->HorizontalScrollbar(false);
  grid->LiveScroll(true);
  grid->SelectEntireRow(false);
  grid->AreaSelection(false);
  grid->HasSelectionColor(true);
  grid->SelectionColor(HexColor(0x2FE1EB));
  grid->HasInactiveSelectionColor(false);
  grid->InactiveSelectionColor(HexColor(0xEBEBEB));
  grid->HasSelectedTextColor(false);
  grid->SelectedTextColor(HexColor(0x000000));
  grid->ShadeSelection(false);
  grid->HotTrack(false);
  grid->HorizontalGrid(true);
  grid->VerticalGrid(true);
  grid->HasCellGridLineColor(true);
  grid->GridLineColor(HexColor(0xB4B4B4));
  grid->HasOutOfBoundsGridLineColor(false);
  grid->OutOfBoundsGridLineColor(HexColor(0xB4B4B4));
  grid->CellOddColor(HexColor(0xFFFFFF));
  grid->CellEvenColor(HexColor(0xDEDEDE));
  grid->EvenBackColor(HexColor(0xDEDEDE));
  grid->OddBackColor(HexColor(0xDEDEDE));
  grid->HasBackColor(false);
  grid->CornerBtnEnabled(true);
  grid->RenderSortOrder(true);
  grid->ShowResizeGlyph(false);
  grid->PopupMenuCellFullSensitivity(false);
  grid->GetFocusOnClick(true);
  grid->UseFocusRing(true);
  grid->StartupMacFont("Geneva");
  grid->StartupMacFontSize(10);
  grid->StartupWinFont("MS Sans Serif");
  grid->StartupWinFontSize(9);
  grid->StartupLinuxFont("Geneva");
  grid->StartupLinuxFontSize(9);
  grid->StartupCocoaFont("");
  grid->Open = Handler(this, &Window1::Grid_Open);
  grid->CellAction = Handler(this, &Window1::Grid_CellAction);
  grid->CellDblClick = Handler(this, &Window1::Grid_CellDblClick);
  grid->SelectionChanged = Handler(this, &Window1::Grid_SelectionChanged);
  grid->KeyDown = Handler(this, &Window1::Grid_KeyDown);

  // 5. KT: the toolbar's place until the toolbar control lands.
  auto kt = New<Canvas>();
  AddControl("KT", kt);
  CommonSettings(*kt, 3);
  kt->SetBounds(0, 0, 970, 23);
  Anchor(*kt, true, true, true, false);
  kt->AcceptFocus(false);
  kt->UseFocusRing(true);
  kt->EraseBackground(true);
  kt->DoubleBuffer(false);
  kt->AcceptTabs(false);

  // 6. Scroll: shifts the current log in time.
  auto scroll = New<ScrollBar>();
  AddControl("Scroll", scroll);
  CommonSettings(*scroll, 2);
  scroll->SetBounds(20, 393, 692, 16);
  Anchor(*scroll, true, false, true, true);
  ScrollSettings(*scroll, 10, 20);
  scroll->ValueChanged = Handler(this, &Window1::Scroll_ValueChanged);

  // 7. Scroll1: the start of the visible span.
  auto scroll1 = New<ScrollBar>();
  AddControl("Scroll1", scroll1);
  CommonSettings(*scroll1, 3);
  scroll1->SetBounds(20, 410, 692, 16);
  Anchor(*scroll1, true, false, true, true);
  ScrollSettings(*scroll1, 100, 200);
  scroll1->ValueChanged = Handler(this, &Window1::Scroll1_ValueChanged);

  // 8. Stat: the status line.
  auto stat = New<Label>();
  AddControl("Stat", stat);
  stat->TextSize(10);
  CommonSettings(*stat, 4);
  PlainFont(*stat);
  stat->SetBounds(20, 27, 691, 14);
  Anchor(*stat, true, true, true, false);
  stat->Text("");
  stat->TextAlign(Label::AlignLeft);
  stat->TextColor(RGB(0, 0, 0));
  stat->Multiline(false);
  stat->Selectable(false);
  stat->Transparent(false);

  // 9. Timer1: the Play button's state.
  auto timer1 = New<Window1Timer1>();
  AddControl("Timer1", timer1);
  timer1->Mode(Timer::ModeMultiple);
  timer1->Period(200);
  timer1->Action = Handler(this, &Window1::Timer1_Action);

  // 10, 11. The buttons above the grid.
  auto b1 = New<BevelButton>();
  AddControl("BevelButton1", b1);
  b1->TextSize(10);
  CommonSettings(*b1, 5);
  b1->SetBounds(724, 23, 123, 24);
  Anchor(*b1, false, true, true, false);
  BevelSettings(*b1, "Disable All");
  b1->Action = Handler(this, &Window1::BevelButton1_Action);

  auto b2 = New<BevelButton>();
  AddControl("BevelButton2", b2);
  b2->TextSize(10);
  CommonSettings(*b2, 6);
  b2->SetBounds(847, 23, 123, 24);
  Anchor(*b2, false, true, true, false);
  BevelSettings(*b2, "Enable All");
  b2->Action = Handler(this, &Window1::BevelButton2_Action);

  // 12. Timer2.
  auto timer2 = New<Window1Timer2>();
  AddControl("Timer2", timer2);
  timer2->Mode(Timer::ModeMultiple);
  timer2->Period(40);
  timer2->Action = Handler(this, &Window1::Timer2_Action);

  // 13. Thread1: the playback thread, started by the opening.
  auto thread1 = New<Window1Thread1>();
  AddControl("Thread1", thread1);
  thread1->Priority = 5;
  thread1->StackSize = 0;
  thread1->OnRun = Handler(this, &Window1::Thread1_Run);

  // 14. versSocket: idle until the version check.
  auto sock = New<Window1versSocket>();
  AddControl("versSocket", sock);
  sock->ReceiveProgress = Handler(this, &Window1::versSocket_ReceiveProgress);
  sock->PageReceived = Handler(this, &Window1::versSocket_PageReceived);
  sock->DownloadComplete = Handler(this, &Window1::versSocket_DownloadComplete);
}

void Window1::Timer2_Action(Timer&) {}

void Window1::Event_Open() {
  SetFile(1);
  Thread1()->Run();
  CheckVersion(false);
  // Only a rectangle that was once kept on the screen is restored.
  if (Globe::WinTop >= 1 && Globe::WinLeft >= 1) {
    Top(Globe::WinTop);
    Left(Globe::WinLeft);
    Height(Globe::WinHeight);
    Width(Globe::WinWidth);
  }
  isOpen = true;
  ResizeGraphs();
}

void Window1::KeepRectangle() {
  if (!isOpen) return;
  Globe::WinTop = Top();
  Globe::WinLeft = Left();
  Globe::WinHeight = Height();
  Globe::WinWidth = Width();
}

void Window1::Event_Moved() { KeepRectangle(); }

void Window1::Event_Resizing() {
  KeepRectangle();
  ResizeGraphs();
}

void Window1::Event_Resized() {
  KeepRectangle();
  ResizeGraphs();
}

Boolean Window1::Event_CancelClose(Boolean appQuitting) {
  isOpen = false;
  Globe::Quitting = appQuitting;
  // Set first, so a second close request or the update installer does not write again.
  if (!Globe::PrefsSaved) {
    Globe::PrefsSaved = true;
    if (Window1Host* host = TheWindow1Host()) host->SavePrefs();
  }
  Quit(0);
  return false;
}

void Window1::SetFile(Int32 index) {
  if (Globe::Files.Ubound() < 1)
    Title("Telvane");
  else
    Title("Telvane: " + Globe::Files(index)->Name);
}

Ref<class Window1> Window1() { return WindowAccessor<class Window1>(); }
