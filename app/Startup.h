#pragma once
// The steps from the process entry to the event loop and back out.
#include "import/Import.h"

namespace Startup {
// Registers the file types "Temp" and "Text".
void InitFileTypes();
// Creates the application object with its menu bar; App() returns it from then on.
void NewAppInstance();
// Binds the 25 menu item names to the App handlers.
void ApplicationAddMenuHandlers();
// The hooks that show an import's progress in DLWin.
ImportProgress ProgressWindow();
// Gives the main window the program's menu bar and preferences.
void InstallWindowHost();
// All of the above, in order (the window host first).
void EarlyStartup();
// Releases the module state once the event loop has returned.
void Finalize();
}  // namespace Startup
