#pragma once
// The program's one menu bar, shared by the application and the main window.
#include "platform/desktop/Menu.h"

class MenuBar1 : public MenuBar {
public:
  // Builds the four menus: Untitled0 to Untitled3, in order.
  void Constructor();
  void Untitled0();  // File
  void Untitled1();  // Template
  void Untitled2();  // Log
  void Untitled3();  // Help

private:
  void buildMenu(std::string_view menuName);
};

// The one instance, created and built on the first call.
Ref<MenuBar1> MenuBar1();
// Releases the instance at the end of the program.
void ReleaseMenuBar1();

// The application's menu bar items whose shortcuts start-up sets; nil when the
// application has no menu bar or the item is missing.
Ref<MenuItem> SkipAS();
Ref<MenuItem> SkipA();
Ref<MenuItem> PlayItem();
Ref<MenuItem> SkipB();
Ref<MenuItem> SkipBS();
Ref<MenuItem> RemoveItem();
Ref<MenuItem> MItemDown();
Ref<MenuItem> MItemUp();
