// Window1: building the window and its controls, its lifecycle and its title.
#include "window/Window1.h"

#include "model/File.h"
#include "model/Globe.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Menu.h"
#include "window/Designed.h"
#include "window/Window1Host.h"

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
  designed::Apply(*this, {.Title = "Telvane", .Width = 970, .Height = 426});
}

void Window1::CreateControls() {
  AddTabPanel();
  AddGraphPanels();
  AddItemGrid();
  AddToolbar();
  AddScrollBars();
  AddStatusLine();
  AddPlayTimer();
  AddGridButtons();
  AddBackgroundWork();
}

using designed::Bounds;
using designed::Locks;

Ref<Window1G> Window1::NewPanel(Int32 index, const PanelPlace& place) {
  auto g = New<Window1G>(index);
  designed::Place(*g, place.bounds, place.locks, place.tabIndex);
  g->AcceptFocus(true);
  g->TabStop(place.tabStop);
  g->UseFocusRing(false);
  g->DoubleBuffer(false);
  g->AcceptTabs(false);
  g->EraseBackground(place.erase);
  g->MinBottom = 0;
  g->MaxBottom = 0;
  g->Visible(place.visible);
  if (place.onTab) {
    g->Parent(Tab());
    g->PanelIndex(place.page);
  }
  g->GotFocus = Handler(this, &Window1::G_GotFocus);
  g->Open = Handler(this, &Window1::G_Open);
  g->MouseDown = Handler(this, &Window1::G_MouseDown);
  g->LostFocus = Handler(this, &Window1::G_LostFocus);
  g->MouseDrag = Handler(this, &Window1::G_MouseDrag);
  g->UpdateTime = Handler(this, &Window1::G_UpdateTime);
  g->MouseUp = Handler(this, &Window1::G_MouseUp);
  g->MouseCancel = Handler(this, &Window1::G_MouseCancel);
  g->KeyDown = Handler(this, &Window1::G_KeyDown);
  AddControl("G", g);
  Enter(g);
  return g;
}

// The designed settings of G(1), which every added panel takes: on page 0 of
// the tab panel, taking the focus.
const Window1::PanelPlace Window1::kFirstPanel = {
    .bounds = {20, 76, 692, 314}, .locks = {.Left = true, .Right = true}, .tabIndex = 0, .erase = false, .onTab = true};

void Window1::AddTabPanel() {
  auto tab = New<TabPanel>();
  AddControl("Tab", tab);
  designed::Place(*tab, {20, 46, 692, 344}, {true, true, true, true}, 0);
  designed::PlainText(*tab);
  tab->Append("Default");
  tab->Value(0);
  tab->SmallTabs(false);
  tab->Change = Handler(this, &Window1::Tab_Change);
}

void Window1::AddGraphPanels() {
  NewPanel(1, kFirstPanel);
  // G(0): off the window, never counted or drawn. The Tab key passes it by:
  // focused, it would take the selection that ListItems hands straight back
  // to G(1), leaving G(1) drawn without its marker.
  NewPanel(0, {.bounds = {-20, 36, 5, 5}, .locks = {}, .tabIndex = 1, .erase = true, .onTab = false, .tabStop = false});
}

void Window1::AddItemGrid() {
  // Grid_Open sizes its columns.
  auto grid = New<DataGrid>();
  AddControl("Grid", grid);
  designed::Place(*grid, {724, 46, 246, 380}, {.Top = true, .Right = true, .Bottom = true}, 1);
  designed::Apply(
      *grid,
      {.Cols = 4, .SelectionColor = HexColor(0x2FE1EB), .CellEvenColor = HexColor(0xDEDEDE), .StartupCocoaFont = ""});
  grid->Open = Handler(this, &Window1::Grid_Open);
  grid->CellAction = Handler(this, &Window1::Grid_CellAction);
  grid->CellDblClick = Handler(this, &Window1::Grid_CellDblClick);
  grid->SelectionChanged = Handler(this, &Window1::Grid_SelectionChanged);
  grid->KeyDown = Handler(this, &Window1::Grid_KeyDown);
}

void Window1::AddScrollBars() {
  // Scroll shifts the current log in time; Scroll1 moves the start of the visible span.
  struct Bar {
    const char* name;
    Int32 top, tabIndex, lineStep, pageStep;
    void (Window1::*changed)(ScrollBar&);
  };
  const Bar bars[] = {{"Scroll", 393, 2, 10, 20, &Window1::Scroll_ValueChanged},
                      {"Scroll1", 410, 3, 100, 200, &Window1::Scroll1_ValueChanged}};
  for (const Bar& b : bars) {
    auto bar = New<ScrollBar>();
    AddControl(b.name, bar);
    designed::Place(*bar, {20, b.top, 692, 16}, {.Left = true, .Right = true, .Bottom = true}, b.tabIndex);
    bar->Minimum(0);
    bar->Maximum(0);
    bar->Value(0);
    bar->LineStep(b.lineStep);
    bar->PageStep(b.pageStep);
    bar->LiveScroll(true);
    bar->AcceptFocus(false);
    bar->ValueChanged = Handler(this, b.changed);
  }
}

void Window1::AddStatusLine() {
  auto stat = New<Label>();
  AddControl("Stat", stat);
  designed::Place(*stat, {20, 27, 691, 14}, {.Left = true, .Top = true, .Right = true}, 4);
  designed::PlainText(*stat);
  designed::Caption(*stat, "");
}

void Window1::AddPlayTimer() {
  // Timer1 keeps the Play button's state.
  auto timer1 = New<Window1Timer1>();
  AddControl("Timer1", timer1);
  timer1->Mode(Timer::ModeMultiple);
  timer1->Period(200);
  timer1->Action = Handler(this, &Window1::Timer1_Action);
}

void Window1::AddGridButtons() {
  struct Button {
    const char* name;
    Int32 left, tabIndex;
    const char* caption;
    void (Window1::*action)(BevelButton&);
  };
  const Button buttons[] = {{"BevelButton1", 724, 5, "Disable All", &Window1::BevelButton1_Action},
                            {"BevelButton2", 847, 6, "Enable All", &Window1::BevelButton2_Action}};
  for (const Button& b : buttons) {
    auto button = New<BevelButton>();
    AddControl(b.name, button);
    designed::Place(*button, {b.left, 23, 123, 24}, {.Top = true, .Right = true}, b.tabIndex);
    designed::PlainText(*button);
    designed::Bevel(*button, b.caption);
    button->Action = Handler(this, b.action);
  }
}

void Window1::AddBackgroundWork() {
  auto timer2 = New<Window1Timer2>();
  AddControl("Timer2", timer2);
  timer2->Mode(Timer::ModeMultiple);
  timer2->Period(40);
  timer2->Action = Handler(this, &Window1::Timer2_Action);

  // Thread1: the playback thread, started by the opening.
  auto thread1 = New<Window1Thread1>();
  AddControl("Thread1", thread1);
  thread1->Priority = 5;
  thread1->StackSize = 0;
  thread1->OnRun = Handler(this, &Window1::Thread1_Run);

  // versSocket: idle until the version check.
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
  // Only a rectangle that was once kept on the screen is restored, fitted to
  // the screen there is now with its title bar and menu bar: one kept on a
  // larger screen, or a damaged one, must neither hide the window or its
  // menus nor ask for a window picture larger than the screen.
  if (Globe::WinTop >= 1 && Globe::WinLeft >= 1)
    PlaceOnScreen(Globe::WinTop, Globe::WinLeft, Globe::WinHeight, Globe::WinWidth);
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
  // An update being installed ends first; the close comes after it.
  if (version_.HoldClose()) return true;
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
  if (Globe::Files.Ubound() < 1) Title("Telvane");
  else Title("Telvane: " + Globe::Files(index)->Name);
}

Ref<class Window1> Window1() { return WindowAccessor<class Window1>(); }
