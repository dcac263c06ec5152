#include "app/App.h"

#include "model/Globe.h"
#include "app/LeftBehind.h"
#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Dialogs.h"

const App::Binding App::kMenuHandlers[25] = {
    {"SaveTemp", &App::_SaveTemp_Action},
    {"SaveTempAs", &App::_SaveTempAs_Action},
    {"OTemp", &App::_OTemp_Action},
    {"PlayItem", &App::_PlayItem_Action},
    {"SkipA", &App::_SkipA_Action},
    {"SkipAS", &App::_SkipAS_Action},
    {"SkipB", &App::_SkipB_Action},
    {"SkipBS", &App::_SkipBS_Action},
    {"FileOpen", &App::_FileOpen_Action},
    {"NewTemp", &App::_NewTemp_Action},
    {"MItemDown", &App::_MItemDown_Action},
    {"EditTemp", &App::_EditTemp_Action},
    {"RemoveItem", &App::_RemoveItem_Action},
    {"MItemUp", &App::_MItemUp_Action},
    {"ResetZoom", &App::_ResetZoom_Action},
    {"ZoomIn", &App::_ZoomIn_Action},
    {"ZoomOut", &App::_ZoomOut_Action},
    {"AddGraph", &App::_AddGraph_Action},
    {"DelGraph", &App::_DelGraph_Action},
    {"DisableAll", &App::_DisableAll_Action},
    {"EditSelectAll", &App::_EditSelectAll_Action},
    {"Demo1", &App::_Demo1_Action},
    {"HelpVisit", &App::_HelpVisit_Action},
    {"HelpVersion", &App::_HelpVersion_Action},
    {"FileSaveLatest", &App::_FileSaveLatest_Action},
};

void App::Event_Open() {
  UseGDIPlus = true;

  // A preferences file of an older version beside the program goes to the
  // Preferences folder; ReadPrefs takes it on into the data folder.
  if (Ref<FolderItem> here = SpecialFolder::CurrentFolder())
    LeftBehind::MoveInto(here->Child("Telvane Prefs"), SpecialFolder::Preferences());

  if (Globe::TelvaneFolder()) {
    Globe::TemplateFolder();
    Globe::LogFolder();
  }

  if (LeftBehind::TrashOldCopy())
    MsgBox(
        "Your Old Copy Of The Telvane Software Has Been Moved To The Trash. Don't Forget To Empty The Trash Before "
        "Your Next Update.");

  SkipB()->KeyboardShortcut("Ctrl-Left Arrow");
  SkipBS()->KeyboardShortcut("Alt-Ctrl-Left Arrow");
  PlayItem()->KeyboardShortcut("Space");
  SkipA()->KeyboardShortcut("Ctrl-Right Arrow");
  SkipAS()->KeyboardShortcut("Alt-Ctrl-Right Arrow");
  MItemUp()->KeyboardShortcut("Ctrl-Up Arrow");
  MItemDown()->KeyboardShortcut("Ctrl-Down Arrow");
  RemoveItem()->KeyboardShortcut("Del");

  Globe::ReadPrefs();
  if (!Globe::Agreed) Quit(0);
}

void App::Event_Close() {
  if (LaunchNew && LaunchNew->Exists()) LaunchNew->Launch(true);
}

// The menu commands; their work comes with the main window's commands.
Boolean App::_SaveTemp_Action() { return true; }
Boolean App::_SaveTempAs_Action() { return true; }
Boolean App::_OTemp_Action() { return true; }
Boolean App::_PlayItem_Action() { return true; }
Boolean App::_SkipA_Action() { return true; }
Boolean App::_SkipAS_Action() { return true; }
Boolean App::_SkipB_Action() { return true; }
Boolean App::_SkipBS_Action() { return true; }
Boolean App::_FileOpen_Action() { return true; }
Boolean App::_NewTemp_Action() { return true; }
Boolean App::_MItemDown_Action() { return true; }
Boolean App::_EditTemp_Action() { return true; }
Boolean App::_RemoveItem_Action() { return true; }
Boolean App::_MItemUp_Action() { return true; }
Boolean App::_ResetZoom_Action() { return true; }
Boolean App::_ZoomIn_Action() { return true; }
Boolean App::_ZoomOut_Action() { return true; }
Boolean App::_AddGraph_Action() { return true; }
Boolean App::_DelGraph_Action() { return true; }
Boolean App::_DisableAll_Action() { return true; }
Boolean App::_EditSelectAll_Action() { return true; }
Boolean App::_Demo1_Action() { return true; }
Boolean App::_HelpVisit_Action() { return true; }
Boolean App::_HelpVersion_Action() { return true; }
Boolean App::_FileSaveLatest_Action() { return true; }

Ref<class App> App() {
  Application* current = Application::Current();
  if (!current) return nil;
  return Ref<class App>(std::dynamic_pointer_cast<class App>(current->shared_from_this()));
}
