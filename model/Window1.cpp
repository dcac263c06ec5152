/*
 * Lays out the main window with its tab panel, restores the kept rectangle on opening and records
 * it again whenever the window moves or changes size. isOpen guards the recording, which starts
 * once opening is done and stops at the close request. Closing also writes the preferences, once,
 * and quits.
 */
#include "model/Window1.h"

#include "app/Globe.h"
#include "app/MenuBar1.h"
#include "platform/desktop/Application.h"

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
  // Leaves 258 to the right (970 - 20 - 692) and 36 below (426 - 46 - 344) at the size set in
  // Layout.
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

void Window1::Event_Open() {
  // Only a rectangle that was once kept on the screen is restored.
  if (Globe::WinTop >= 1 && Globe::WinLeft >= 1) {
    Top(Globe::WinTop);
    Left(Globe::WinLeft);
    Height(Globe::WinHeight);
    Width(Globe::WinWidth);
  }
  // Set last: a move event raised while restoring would otherwise overwrite the kept height and
  // width before they are read.
  isOpen = true;
}

void Window1::keepRectangle() {
  if (!isOpen) return;
  Globe::WinTop = Top();
  Globe::WinLeft = Left();
  Globe::WinHeight = Height();
  Globe::WinWidth = Width();
}

void Window1::Event_Moved() { keepRectangle(); }
void Window1::Event_Resizing() { keepRectangle(); }
void Window1::Event_Resized() { keepRectangle(); }

Boolean Window1::Event_CancelClose(Boolean appQuitting) {
  isOpen = false;
  Globe::Quitting = appQuitting;
  // Set first, so a second close request does not write again.
  if (!Globe::PrefsSaved) {
    Globe::PrefsSaved = true;
    Globe::SavePrefs();
  }
  Quit(0);
  return false;
}

// The function hides the type of the same name, hence "class" in the template arguments.
Ref<class Window1> Window1() { return WindowAccessor<class Window1>(); }
