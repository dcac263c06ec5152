#pragma once
// What the main window asks of the program that runs it: the menu bar it
// shows, the saving of the preferences when it closes, the progress window
// of its imports and of an update download, the yes/no question, the name
// prompt of a new template tab, the shipped demo log and the copy of the
// program to start at quit. The program registers its host at start-up;
// without one the window has no menu bar, writes no preferences, imports
// without progress, takes every question as answered Yes (the version check
// offers nothing then), gets "" for every name, has no demo log and starts
// nothing at quit.
#include "import/Import.h"
#include "platform/Ref.h"

class FolderItem;
class Label;
class MenuBar;
class ProgressBar;
class Window;

class Window1Host {
public:
  virtual ~Window1Host() = default;
  // The menu bar of every main window.
  virtual Ref<MenuBar> WindowMenuBar() = 0;
  // Writes the preferences file (once per run; the window keeps the count).
  virtual void SavePrefs() = 0;
  // The hooks of the progress window around an import.
  virtual ImportProgress Progress() = 0;
  // Asks the question in the program's confirmation dialog; True for Yes.
  // defaultButton: 0 makes No the default, 1 Yes.
  virtual Boolean Confirm(const String& question, Int32 defaultButton) = 0;
  // The whole text of the shipped demo log; "" when it cannot be read.
  virtual String DemoLog() = 0;

  // The name prompt ("Enter A Name") starting with the text: the typed name,
  // or "" when cancelled. Without a prompt, "".
  virtual String AskName(const String&) { return {}; }

  // The progress window (built when none is open) with its bar and its line
  // of text; all nil without one.
  struct ProgressWindowParts {
    Ref<Window> window;
    Ref<ProgressBar> progress;
    Ref<Label> Prog;
  };
  virtual ProgressWindowParts ProgressWindow() { return {}; }
  // The freshly installed copy of the program to start when the application
  // closes.
  virtual void LaunchNew(const Ref<FolderItem>&) {}
};

// The host the main window asks; nullptr for none.
void SetWindow1Host(Window1Host* host);
Window1Host* TheWindow1Host();
