#include "app/App.h"

#include "app/LeftBehind.h"
#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Dialogs.h"

const App::Binding App::kMenuHandlers[25] = {
    {"SaveTemp", &App::SaveTemp_Action},
    {"SaveTempAs", &App::SaveTempAs_Action},
    {"OTemp", &App::OTemp_Action},
    {"PlayItem", &App::PlayItem_Action},
    {"SkipA", &App::SkipA_Action},
    {"SkipAS", &App::SkipAS_Action},
    {"SkipB", &App::SkipB_Action},
    {"SkipBS", &App::SkipBS_Action},
    {"FileOpen", &App::FileOpen_Action},
    {"NewTemp", &App::NewTemp_Action},
    {"MItemDown", &App::MItemDown_Action},
    {"EditTemp", &App::EditTemp_Action},
    {"RemoveItem", &App::RemoveItem_Action},
    {"MItemUp", &App::MItemUp_Action},
    {"ResetZoom", &App::ResetZoom_Action},
    {"ZoomIn", &App::ZoomIn_Action},
    {"ZoomOut", &App::ZoomOut_Action},
    {"AddGraph", &App::AddGraph_Action},
    {"DelGraph", &App::DelGraph_Action},
    {"DisableAll", &App::DisableAll_Action},
    {"EditSelectAll", &App::EditSelectAll_Action},
    {"Demo1", &App::Demo1_Action},
    {"HelpVisit", &App::HelpVisit_Action},
    {"HelpVersion", &App::HelpVersion_Action},
    {"FileSaveLatest", &App::FileSaveLatest_Action},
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

// The menu commands: each reports its command handled and does no more.
Boolean App::SaveTemp_Action() { return true; }
Boolean App::SaveTempAs_Action() { return true; }
Boolean App::OTemp_Action() { return true; }
Boolean App::PlayItem_Action() { return true; }
Boolean App::SkipA_Action() { return true; }
Boolean App::SkipAS_Action() { return true; }
Boolean App::SkipB_Action() { return true; }
Boolean App::SkipBS_Action() { return true; }
Boolean App::FileOpen_Action() { return true; }
Boolean App::NewTemp_Action() { return true; }
Boolean App::MItemDown_Action() { return true; }
Boolean App::EditTemp_Action() { return true; }
Boolean App::RemoveItem_Action() { return true; }
Boolean App::MItemUp_Action() { return true; }
Boolean App::ResetZoom_Action() { return true; }
Boolean App::ZoomIn_Action() { return true; }
Boolean App::ZoomOut_Action() { return true; }
Boolean App::AddGraph_Action() { return true; }
Boolean App::DelGraph_Action() { return true; }
Boolean App::DisableAll_Action() { return true; }
Boolean App::EditSelectAll_Action() { return true; }
Boolean App::Demo1_Action() { return true; }
Boolean App::HelpVisit_Action() { return true; }
Boolean App::HelpVersion_Action() { return true; }
Boolean App::FileSaveLatest_Action() { return true; }

Ref<class App> App() {
  Application* current = Application::Current();
  if (!current) return nil;
  return Ref<class App>(std::dynamic_pointer_cast<class App>(current->shared_from_this()));
}
