#pragma once
// The application object and the event loop. The program's App subclasses
// Application, overrides Event_Open and Event_Close, sets its MenuBar and
// registers its menu handlers by item name; main() runs it:
//
//   int main(int argc, char** argv) {
//     auto app = New<App>();
//     ...                      // menu bar, handlers
//     return app->Run(argc, argv);
//   }
//
// Run raises Event_Open as the first event of the loop, runs the loop until
// Quit, raises Event_Close and returns the exit code. Cooperative threads
// (platform/Thread.h) are driven by the loop: they run whenever threads are
// ready, between events, and an exception that left a thread's body is
// reported like one from an event handler.
#include "platform/Array.h"
#include "platform/Ref.h"

#include <functional>

class MenuBar;
class MenuItem;

class Application : public std::enable_shared_from_this<Application> {
public:
  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The registered application object (the last one made), or nullptr.
  static Application* Current();

  Int32 Run(int argc, char** argv);

  // Lets pending events run: for about ms milliseconds, or one pass with -1.
  // Inside a cooperative thread it yields instead (no nested event loop).
  void DoEvents(Int32 ms = -1);
  // Asks every open window to close (CancelClose with the quitting flag; a
  // True answer stops the quit), closes them, and ends the event loop with
  // the exit code. Returns to its caller; the loop ends afterwards.
  void Quit(Int32 exitCode = 0);
  Boolean Quitting() const { return quitting_; }
  Int32 ExitCode() const { return exitCode_; }

  Ref<::MenuBar> MenuBar() const { return menuBar_; }
  void MenuBar(const Ref<::MenuBar>& bar);
  // The framework's application-level menu handler: runs when an item of that
  // Name is chosen and neither the item nor a window handled it.
  void AddMenuHandler(const String& itemName, std::function<bool()> handler);
  // The handler registered under the name, run as a choice would; False when
  // none is registered.
  Boolean RunMenuHandler(const String& itemName);

  // Framework option kept for the start-up code; it has no effect here.
  Boolean UseGDIPlus = false;

protected:
  virtual void Event_Open() {}
  virtual void Event_Close() {}

private:
  friend struct ApplicationEvents;
  Ref<::MenuBar> menuBar_;
  std::vector<std::pair<String, std::function<bool()>>> handlers_;
  Boolean quitting_ = false;
  Int32 exitCode_ = 0;
  Boolean running_ = false;
  Boolean closed_ = false;
};

// DoEvents and Quit of the current application; they work without one too
// (tests): DoEvents runs the loop, Quit closes the windows and ends the loop.
void DoEvents(Int32 ms = -1);
void Quit(Int32 exitCode = 0);

// Runs body with the drawing layer set up but no application object, on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise, and returns its
// result: for tools that draw windows and pictures without showing them. Only
// the program's name reaches the drawing layer; argc and argv stay the
// caller's.
int RunOffscreen(const char* programName, const std::function<int()>& body);
