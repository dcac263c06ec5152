#include "model/Window1.h"

#include "app/MenuBar1.h"

void Window1::Layout() {
  MenuBar(MenuBar1());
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
  Visible(true);
}

void Window1::CreateControls() {
  auto tab = New<TabPanel>();
  tab->TextSize(10);
  tab->TextFont("Geneva");
  tab->SetBounds(20, 46, 692, 344);
  tab->LockLeft(true);
  tab->LockTop(true);
  tab->LockRight(true);
  tab->LockBottom(true);
  tab->Append("Default");
  tab->Value(0);
  AddControl("Tab", tab);
}

void Window1::OpenTemp(const Ref<FolderItem>&) {}

Ref<class Window1> Window1() { return WindowAccessor<class Window1>(); }
