/*
 * Runs the timer on a QTimer made at first need. Setting the mode or period, resetting and
 * attaching mark it as started and end in restart(), which stops the running count and begins a
 * new one from the current settings. Detach() and Close() stop the count and clear the mark.
 */
#include "platform/desktop/Timer.h"

#include "platform/desktop/DesktopInternal.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

using namespace qtaccess;

struct Timer::Impl {
  std::unique_ptr<QTimer> timer;
  bool started = false;
};

Timer::Timer() : impl_(std::make_unique<Impl>()) {}

Timer::~Timer() {
  if (impl_->timer) impl_->timer->stop();
}

void Timer::Mode(Int32 m) {
  mode_ = std::clamp<Int32>(m, ModeOff, ModeMultiple);
  impl_->started = true;
  restart();
}

void Timer::Period(Int32 ms) {
  period_ = std::max<Int32>(0, ms);
  impl_->started = true;
  restart();
}

void Timer::Reset() {
  impl_->started = true;
  restart();
}

void Timer::Event_Action() {
  if (Action) Action(*this);
}

void Timer::restart() {
  // Timeouts need an application; without one the settings are just kept for a later restart().
  if (!QCoreApplication::instance()) return;
  if (!impl_->timer) {
    impl_->timer = std::make_unique<QTimer>();
    std::weak_ptr<Control> weak = weak_from_this();
    Timer* raw = this;
    QObject::connect(impl_->timer.get(), &QTimer::timeout, [weak, raw] {
      auto keep = weak.lock();  // alive through its action
      if (raw->mode_ == ModeSingle) {
        // Off before the action is dispatched, so an action that sets Mode again starts a new
        // count.
        raw->mode_ = ModeOff;
        raw->impl_->timer->stop();
      }
      Dispatch([raw] { raw->Event_Action(); });
    });
  }
  impl_->timer->stop();
  if (!impl_->started || mode_ == ModeOff) return;
  impl_->timer->setSingleShot(mode_ == ModeSingle);
  impl_->timer->start(period_);
}

void Timer::AttachTo(::Window& w) {
  Control::AttachTo(w);
  impl_->started = true;
  restart();
}

void Timer::Detach() {
  if (impl_->timer) impl_->timer->stop();
  impl_->started = false;
  Control::Detach();
}

void Timer::Close() {
  if (impl_->timer) impl_->timer->stop();
  impl_->started = false;
  Control::Close();
}
