#pragma once
// The application object: start-up in Event_Open, the launch of a freshly
// installed copy in Event_Close, and the handlers of the 25 bound menu items,
// each named after its item (_FileOpen_Action for FileOpen) and returning True.
#include "platform/desktop/Application.h"

class FolderItem;

class App : public Application {
public:
  // A freshly installed copy to start when the application closes.
  Ref<FolderItem> LaunchNew;

  Boolean _SaveTemp_Action();
  Boolean _SaveTempAs_Action();
  Boolean _OTemp_Action();
  Boolean _PlayItem_Action();
  Boolean _SkipA_Action();
  Boolean _SkipAS_Action();
  Boolean _SkipB_Action();
  Boolean _SkipBS_Action();
  Boolean _FileOpen_Action();
  Boolean _NewTemp_Action();
  Boolean _MItemDown_Action();
  Boolean _EditTemp_Action();
  Boolean _RemoveItem_Action();
  Boolean _MItemUp_Action();
  Boolean _ResetZoom_Action();
  Boolean _ZoomIn_Action();
  Boolean _ZoomOut_Action();
  Boolean _AddGraph_Action();
  Boolean _DelGraph_Action();
  Boolean _DisableAll_Action();
  Boolean _EditSelectAll_Action();
  Boolean _Demo1_Action();
  Boolean _HelpVisit_Action();
  Boolean _HelpVersion_Action();
  Boolean _FileSaveLatest_Action();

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
