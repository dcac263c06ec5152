/*
 * Builds the application and connects it to the rest of the program, then takes it down again.
 * EarlyStartup creates the application before its menu handlers, because they are added to the
 * object that App() returns. During the run, the window host and the progress hooks fetch the
 * windows and the application anew when they are called. Finalize drops the state afterwards.
 */
#include "app/Startup.h"

#include "app/App.h"
#include "app/ConfirmWin.h"
#include "app/DLWin.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "app/Preferences.h"
#include "app/ResourceTexts.h"
#include "import/Import.h"
#include "model/Globe.h"
#include "window/Window1Host.h"

namespace {
Ref<class App> g_app;

class ProgramWindowHost : public Window1Host {
public:
  Ref<MenuBar> WindowMenuBar() override { return MenuBar1(); }
  void SavePrefs() override { Globe::SavePrefs(); }
  ImportProgress Progress() override { return Startup::ProgressWindow(); }
  Boolean Confirm(const String& question, Int32 defaultButton) override {
    return ConfirmWin()->Confirm(question, defaultButton);
  }
  String DemoLog() override { return x_Torvik::Torvik(); }
  String AskName(const String& initialText) override { return ConfirmWin()->Name(initialText); }
  ProgressWindowParts ProgressWindow() override {
    Ref<class DLWin> w = DLWin();
    return {w, w->progress(), w->Prog()};
  }
  void LaunchNew(const Ref<FolderItem>& copy) override {
    Ref<class App> app = App();
    if (!app) throw NilObjectException();
    app->LaunchNew = copy;
  }
};
}  // namespace

namespace Startup {
void InitFileTypes() { FileTypes1::Initialize(); }

void NewAppInstance() {
  g_app = New<class App>();
  g_app->MenuBar(MenuBar1());
}

void ApplicationAddMenuHandlers() {
  Ref<class App> app = App();
  // The handlers are held by the application itself, so a strong reference in them would keep it
  // alive after Finalize; once it is gone they return false.
  std::weak_ptr<class App> weak = app.shared();
  for (const App::Binding& b : App::kMenuHandlers) {
    app->AddMenuHandler(b.ItemName, [weak, method = b.Method] {
      auto strong = weak.lock();
      return strong ? ((*strong).*method)() : false;
    });
  }
}

ImportProgress ProgressWindow() {
  ImportProgress hooks;
  hooks.open = [](const String& title) {
    Ref<class DLWin> w = DLWin();
    w->Title(title);
    w->progress()->Maximum(0);
  };
  hooks.doEvents = [] {
    if (Ref<class App> app = App()) app->DoEvents(-1);
  };
  hooks.close = [] { DLWin()->Close(); };
  // Without an application the import counts as not stopped.
  hooks.stopped = [] {
    const Ref<class App> app = App();
    return app && app->Quitting();
  };
  return hooks;
}

void InstallWindowHost() {
  // Static, since the host is registered by address and used after this returns.
  static ProgramWindowHost host;
  SetWindow1Host(&host);
}

void EarlyStartup() {
  InstallWindowHost();
  InitFileTypes();
  NewAppInstance();
  ApplicationAddMenuHandlers();
}

void Finalize() {
  g_app = nil;
  ResourceTexts::Forget();
  FileTypes1::Release();
  ReleaseMenuBar1();
  Globe::ResetState();
}
}  // namespace Startup
