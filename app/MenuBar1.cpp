/*
 * Builds the shared menu bar from MenuTable on first use, one pass over the table for each menu,
 * and keeps it in g_bar until released. The item accessors at the end do not use g_bar: they
 * search the bar of the running application by name.
 */
#include "app/MenuBar1.h"

#include "app/MenuTable.h"
#include "platform/desktop/Application.h"

namespace {
Ref<class MenuBar1> g_bar;

Ref<MenuItem> applicationItem(const char* name) {
  Application* app = Application::Current();
  if (!app) throw NilObjectException("no application object");
  return app->MenuBar()->FindItem(name);
}
}  // namespace

void MenuBar1::Constructor() {
  Untitled0();
  Untitled1();
  Untitled2();
  Untitled3();
}

void MenuBar1::Untitled0() { buildMenu(MenuTable::kMenus[0]); }
void MenuBar1::Untitled1() { buildMenu(MenuTable::kMenus[1]); }
void MenuBar1::Untitled2() { buildMenu(MenuTable::kMenus[2]); }
void MenuBar1::Untitled3() { buildMenu(MenuTable::kMenus[3]); }

void MenuBar1::buildMenu(std::string_view menuName) {
  bool inMenu = false;
  for (const MenuTable::Entry& e : MenuTable::kEntries) {
    // A Menu row switches building on or off for the rows after it: for "Log", it goes on at that
    // row and off again at "HelpMenu".
    if (e.What == MenuTable::Kind::Menu) inMenu = e.Name == menuName;
    if (!inMenu) continue;
    Ref<MenuItem> item = e.What == MenuTable::Kind::Quit ? Ref<MenuItem>(New<QuitMenuItem>()) : New<MenuItem>();
    item->Name(String(e.Name));
    item->AutoEnable(true);
    item->Text(String(e.Caption));
    item->KeyboardShortcut(String(e.Shortcut));
    // The parent is found afresh by name, as the tree grows.
    if (e.What == MenuTable::Kind::Menu) {
      Append(item);
    } else {
      Ref<MenuItem> menu = Child(String(menuName));
      // A parent is either the menu itself or a direct child of it, and its row must come before
      // its children's: "FileDemos" is appended to "FileMenu" before "Demo1" looks it up.
      Ref<MenuItem> parent = e.Parent == menuName ? menu : menu->Child(String(e.Parent));
      parent->Append(item);
    }
  }
}

Ref<class MenuBar1> MenuBar1() {
  if (!g_bar) {
    g_bar = New<class MenuBar1>();
    g_bar->Constructor();
  }
  return g_bar;
}

// Drops only this reference; a later call of MenuBar1() would build a new bar.
void ReleaseMenuBar1() { g_bar = nil; }

Ref<MenuItem> SkipAS() { return applicationItem("SkipAS"); }
Ref<MenuItem> SkipA() { return applicationItem("SkipA"); }
Ref<MenuItem> PlayItem() { return applicationItem("PlayItem"); }
Ref<MenuItem> SkipB() { return applicationItem("SkipB"); }
Ref<MenuItem> SkipBS() { return applicationItem("SkipBS"); }
Ref<MenuItem> RemoveItem() { return applicationItem("RemoveItem"); }
Ref<MenuItem> MItemDown() { return applicationItem("MItemDown"); }
Ref<MenuItem> MItemUp() { return applicationItem("MItemUp"); }
