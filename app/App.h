#pragma once
// The application object: start-up in Event_Open, the launch of a freshly
// installed copy in Event_Close, and the handlers of the 25 bound menu items,
// each named after its item (FileOpen_Action for FileOpen) and returning True.
#include "platform/desktop/Application.h"

class FolderItem;

class App : public Application {
public:
  // A freshly installed copy to start when the application closes.
  Ref<FolderItem> LaunchNew;

  Boolean SaveTemp_Action();
  Boolean SaveTempAs_Action();
  Boolean OTemp_Action();
  Boolean PlayItem_Action();
  Boolean SkipA_Action();
  Boolean SkipAS_Action();
  Boolean SkipB_Action();
  Boolean SkipBS_Action();
  Boolean FileOpen_Action();
  Boolean NewTemp_Action();
  Boolean MItemDown_Action();
  Boolean EditTemp_Action();
  Boolean RemoveItem_Action();
  Boolean MItemUp_Action();
  Boolean ResetZoom_Action();
  Boolean ZoomIn_Action();
  Boolean ZoomOut_Action();
  Boolean AddGraph_Action();
  Boolean DelGraph_Action();
  Boolean DisableAll_Action();
  Boolean EditSelectAll_Action();
  Boolean Demo1_Action();
  Boolean HelpVisit_Action();
  Boolean HelpVersion_Action();
  Boolean FileSaveLatest_Action();

  // The item names bound to the handlers, each with its handler, in binding order.
  using MenuHandler = Boolean (App::*)();
  struct Binding {
    const char* ItemName;
    MenuHandler Method;
  };
  static const Binding kMenuHandlers[25];

  void Event_Open() override;
  void Event_Close() override;
};

// The application object that start-up registered; nil when there is none.
Ref<App> App();
