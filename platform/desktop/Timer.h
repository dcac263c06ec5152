#pragma once
// A timer: Action is raised every Period ms (ModeMultiple), once (ModeSingle)
// or never (ModeOff). It may stand alone or be a control of a window, in which
// case it stops when the window closes. Its action runs on the event-loop side,
// between other events.
#include "platform/desktop/Control.h"

class Timer : public Control {
public:
  enum Modes { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };
  Timer();
  ~Timer() override;

  Int32 Mode() const { return mode_; }
  // Setting the mode (re)starts the count from now.
  void Mode(Int32 m);
  Int32 Period() const { return period_; }
  void Period(Int32 ms);
  // Starts the current period over.
  void Reset();

  std::function<void(Timer&)> Action;
  virtual void Event_Action();

  void AttachTo(::Window& w) override;
  void Detach() override;
  void Close() override;

  struct Impl;

private:
  void restart();
  std::unique_ptr<Impl> impl_;
  Int32 mode_ = ModeMultiple, period_ = 1000;
};
