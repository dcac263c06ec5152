#pragma once
// The application object: start-up in Event_Open, the launch of a freshly
// installed copy in Event_Close, and the handlers of the menu items of the
// command table, each named after its item (FileOpen_Action for FileOpen) and
// returning True.
#include "commands/CommandWords.h"
#include "platform/desktop/Application.h"

class FolderItem;

class App : public Application {
public:
  // A freshly installed copy to start when the application closes.
  Ref<FolderItem> LaunchNew;

  // The handlers of the command table's menu items, in the table's order.
#define TELVANE_DECLARE_HANDLER(item, ...) Boolean item##_Action();
  TELVANE_COMMANDS(TELVANE_DECLARE_HANDLER, TELVANE_DECLARE_HANDLER, TELVANE_NO_ROW)
#undef TELVANE_DECLARE_HANDLER

  // The item names bound to the handlers, each with its handler, in binding order.
  using MenuHandler = Boolean (App::*)();
  struct Binding {
    const char* ItemName;
    MenuHandler Method;
  };
  static const Binding kMenuHandlers[kCommandItemCount];

  void Event_Open() override;
  void Event_Close() override;
};

// The application object that start-up registered; nil when there is none.
Ref<App> App();
