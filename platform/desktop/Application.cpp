/*
 * Runs the program's event loop and ties the cooperative threads, the application's open and close
 * events and the reporting of exceptions to it. Run creates the QApplication when there is none,
 * calls EnsureStarted to install the thread driver and hooks, and raises the open event from
 * inside the loop. Quit asks the windows first and leaves the loop from a later event. Handlers
 * are called through Dispatch, which turns an exception into a report instead of letting it unwind
 * through Qt. Code that has to wait checks for a fiber first: a thread sleeps, other code spins a
 * nested loop.
 */
#include "platform/desktop/Application.h"

#include "platform/FolderItem.h"
#include "platform/Thread.h"
#include "platform/desktop/DesktopInternal.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Menu.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Window.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

using namespace qtaccess;

namespace {

Application* g_current = nullptr;

// Drives the cooperative threads from the event loop: a slice whenever threads
// are ready, a wake-up timer for the earliest sleeper.
class ThreadDriver {
public:
  ThreadDriver() {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
    // The loop emits aboutToBlock just before it waits, the last moment to set a wake-up for the
    // threads. The dispatcher exists only once there is an application, so the driver has to be
    // built after it.
    if (auto* d = QAbstractEventDispatcher::instance())
      QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [this] { arm(); });
  }

  // Sets the timer to 0 ms when a thread is ready, else to the earliest sleeper's wake time; with
  // neither, the timer is left alone.
  void arm() {
    if (running_ || desktop::InFiber()) return;
    int ms = -1;
    if (ThreadScheduler::HasReady()) {
      ms = 0;
    } else {
      const Int64 us = ThreadScheduler::MicrosUntilNextWake();
      // Rounds up, so 1500 µs becomes 2 ms and the timer does not fire before the sleeper is due.
      // The cap keeps the value within an int.
      if (us >= 0) ms = static_cast<int>(std::min<Int64>((us + 999) / 1000, 1 << 30));
    }
    if (ms < 0) return;
    // A timer that fires soon enough stays as it is; restarting it would push the wake-up back.
    if (timer_.isActive() && timer_.remainingTime() <= ms) return;
    timer_.start(ms);
  }

  // Runs one slice, then reports the exceptions that threads left behind, each in its own Dispatch
  // so that each gets its own report. The loop ends only because RethrowPending takes away what it
  // throws. running_ stops a nested event loop, such as one under a report, from starting a second
  // slice inside this one.
  void run() {
    if (running_ || desktop::InFiber()) return;
    running_ = true;
    Dispatch([] { ThreadScheduler::RunSlice(15); });
    while (ThreadScheduler::HasPending()) Dispatch([] { ThreadScheduler::RethrowPending(); });
    running_ = false;
    // Must follow the reset of running_, or arm would return at once.
    arm();
  }

private:
  QTimer timer_;
  bool running_ = false;
};

ThreadDriver* g_driver = nullptr;
int g_reporting = 0;
bool g_contextual = false;

void report(const String& what) {
  std::fprintf(stderr, "Telvane: %s\n", what.c_str());
  if (g_reporting > 0) return;  // one report box at a time
  ++g_reporting;
  // Whatever the message box throws is dropped here, so the counter is lowered again and nothing
  // escapes from Dispatch's catch blocks.
  try {
    MsgBox(what);
  } catch (...) {
  }
  --g_reporting;
}

String describe(const RuntimeException& e) {
  String s = "An exception of class ";
  s += e.name();
  s += " was not handled.";
  if (!e.Message.empty()) s += " " + e.Message;
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dispatch

namespace qtaccess {

void Dispatch(const std::function<void()>& f) {
  try {
    f();
  } catch (const RuntimeException& e) {
    report(describe(e));
  } catch (const std::exception& e) {
    report(String("An unexpected error occurred: ") + e.what());
  } catch (...) {
    report("An unexpected error occurred.");
  }
}

bool DispatchBool(const std::function<bool()>& f, bool fallback) {
  // If f throws, the assignment below is skipped and the fallback stays as the answer.
  bool result = fallback;
  Dispatch([&] { result = f(); });
  return result;
}

}  // namespace qtaccess

// ---------------------------------------------------------------------------
// Layer internals

namespace desktop {

void RequireGuiApp() {
  // The cast fails for a missing application and also for a plain QCoreApplication, which cannot
  // show widgets.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    throw RuntimeException("The desktop layer needs a running application.");
}

bool InFiber() { return ThreadScheduler::InFiber(); }

// In a thread this polls by sleeping 10 ms at a time, which gives control back to the main loop.
// Elsewhere a nested loop keeps events flowing while a timer tests the condition every 5 ms.
void WaitUntil(const std::function<bool()>& done) {
  if (done()) return;
  if (Thread* t = Thread::Current()) {
    while (!done()) t->Sleep(10);
    return;
  }
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  poll.start(5);
  loop.exec();
}

int RunDialog(QDialog& dialog) {
  if (!InFiber()) return dialog.exec();
  // open() returns at once, unlike exec(), so no nested loop runs on the thread's stack; the
  // dialog counts as finished when it is no longer visible.
  dialog.open();
  WaitUntil([&] { return !dialog.isVisible(); });
  return dialog.result();
}

void SetContextualClick(bool b) { g_contextual = b; }

namespace {
std::map<QWidget*, RectControl*>& controlMap() {
  static std::map<QWidget*, RectControl*> m;
  return m;
}
}  // namespace

// Climbs from the widget to its nearest registered ancestor, so an inner child of a control's
// widget also finds that control. Null gives nullptr.
RectControl* ControlOf(QWidget* w) {
  auto& m = controlMap();
  for (; w; w = w->parentWidget()) {
    auto it = m.find(w);
    if (it != m.end()) return it->second;
  }
  return nullptr;
}

// The map owns neither side; passing a null control removes the entry, which has to happen before
// the widget's address goes stale.
void SetControlOf(QWidget* w, RectControl* c) {
  if (!w) return;
  if (c) controlMap()[w] = c;
  else controlMap().erase(w);
}

void EnsureStarted() {
  static bool started = false;
  // Without an application the flag stays false, so a later call can still do the set-up.
  if (started || !QCoreApplication::instance()) return;
  started = true;
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setQuitOnLastWindowClosed(false);
    QObject::connect(app, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
      // now is null when the focus leaves the application; ControlOf then gives nullptr and
      // nothing is raised.
      RectControl* c = ControlOf(now);
      if (!c) return;
      auto w = c->TrueWindow();
      if (w) w->ControlFocusChanged(c, true);
    });
  }
  g_driver = new ThreadDriver;
  FolderItem::SetLaunchHook([](const FolderItem& f, Boolean) {
    // With the responder enabled the launch is only recorded and reported as successful; nothing
    // is opened.
    if (Responder::Enabled()) {
      Responder::ShownItem item;
      item.Kind = "Launch";
      item.Message = f.NativePath();
      Responder::Record(item);
      return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQString(f.NativePath())));
  });
}

}  // namespace desktop

Boolean IsContextualClick() { return g_contextual; }

// ---------------------------------------------------------------------------
// Application

struct ApplicationEvents {
  static void open(Application& a) { a.Event_Open(); }
  static void close(Application& a) { a.Event_Close(); }
};

Application::Application() { g_current = this; }

Application::~Application() {
  // A newer application may have registered itself since; only the current one clears the pointer.
  if (g_current == this) g_current = nullptr;
}

Application* Application::Current() { return g_current; }

Int32 Application::Run(int argc, char** argv) {
  // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // stored in statics.
  static int s_argc = 0;
  static char** s_argv = nullptr;
  if (!QCoreApplication::instance()) {
    s_argc = argc;
    s_argv = argv;
    new QApplication(s_argc, s_argv);
  }
  desktop::EnsureStarted();
  g_current = this;
  auto keep = shared_from_this();
  running_ = true;
  // Queued, so the open event runs once the loop is spinning and a Quit made from it can end that
  // loop.
  QTimer::singleShot(0, [this] { Dispatch([this] { ApplicationEvents::open(*this); }); });
  QApplication::exec();
  running_ = false;
  // Windows that were still open when the loop ended.
  const auto windows = desktop::WindowList();
  for (const auto& w : windows) w->Close();
  // Quit's deferred step may have raised the close event already; closed_ keeps it to one.
  if (!closed_) {
    closed_ = true;
    Dispatch([this] { ApplicationEvents::close(*this); });
  }
  return exitCode_;
}

void Application::DoEvents(Int32 ms) { ::DoEvents(ms); }

void Application::Quit(Int32 exitCode) {
  // Stored before the early return, so a second Quit still changes the code: Quit(1) followed by
  // Quit(3) ends with 3.
  exitCode_ = exitCode;
  if (quitting_) return;
  quitting_ = true;
  auto keep = shared_from_this();
  const auto windows = desktop::WindowList();
  for (const auto& w : windows) {
    if (w->IsClosed() || w->IsAskingToClose()) continue;  // the one asking closes after it
    if (!w->RequestClose(true)) {
      quitting_ = false;  // a window refused
      return;
    }
  }
  // Deferred so that Quit returns to its caller first. Windows skipped above because they were
  // asking to close are closed here if still listed. The weak pointer keeps the timer from
  // prolonging the application's life.
  std::weak_ptr<Application> weak = weak_from_this();
  QTimer::singleShot(0, [weak] {
    auto app = weak.lock();
    if (!app) return;
    const auto rest = desktop::WindowList();
    for (const auto& w : rest) w->Close();
    if (!app->closed_) {
      app->closed_ = true;
      Dispatch([&] { ApplicationEvents::close(*app); });
    }
    if (app->running_) QCoreApplication::exit(app->exitCode_);
  });
}

void Application::MenuBar(const Ref<::MenuBar>& bar) {
  menuBar_ = bar;
  desktop::MenusChanged();
}

void Application::AddMenuHandler(const String& itemName, std::function<bool()> handler) {
  handlers_.emplace_back(itemName, std::move(handler));
}

Boolean Application::RunMenuHandler(const String& itemName) {
  // The first non-empty handler with the name decides: its False is returned without trying a
  // later one of the same name.
  for (auto& [name, h] : handlers_)
    if (name == itemName && h) return h();
  return false;
}

// ---------------------------------------------------------------------------

void DoEvents(Int32 ms) {
  if (desktop::InFiber()) {
    // Zero and negative times become 1 ms, so the thread does yield.
    Thread::Current()->Sleep(ms > 0 ? ms : 1);
    return;
  }
  if (!QCoreApplication::instance()) return;
  desktop::EnsureStarted();
  if (ms < 0) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A pass that does not wait need not reach aboutToBlock, so ready threads get their slice
    // directly.
    if (g_driver && ThreadScheduler::HasReady()) g_driver->run();
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void Quit(Int32 exitCode) {
  if (Application* app = Application::Current()) {
    app->Quit(exitCode);
    return;
  }
  const auto windows = desktop::WindowList();
  for (const auto& w : windows)
    if (!w->IsClosed()) w->RequestClose(true);
}

int RunOffscreen(const char* programName, const std::function<int()>& body) {
  // The final 0 leaves a value already set in the environment alone.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  // A longer name is cut to 255 characters. The buffer, argc and argv are declared before the
  // QApplication and so outlive it.
  char name[256];
  std::snprintf(name, sizeof name, "%s", programName ? programName : "telvane");
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  return body();
}
