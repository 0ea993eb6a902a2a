#include "platform/Timer.h"

#include <algorithm>

#include "platform/Application.h"

TDXTimer::TDXTimer(TApplication& Application) : FApplication(Application) {}

TDXTimer::~TDXTimer() { SetEnabled(false); }

void TDXTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FEnabled) FOldTime = FApplication.System.Milliseconds();
  UpdateIdleHook();
}

void TDXTimer::UpdateIdleHook() {
  if (FEnabled) {
    FApplication.OnIdle = [this] { return DoIdle(); };
  } else {
    FApplication.OnIdle = nullptr;
  }
}

uint32_t TDXTimer::DoIdle() {
  const uint32_t now = FApplication.System.Milliseconds();
  // Unsigned difference: right across the wrap of the 32-bit clock.
  const uint32_t elapsed = now - FOldTime;
  if (elapsed < FInterval) return FInterval - elapsed;
  FOldTime = now;
  const uint32_t lag = std::max<uint32_t>(elapsed / std::max<uint32_t>(FInterval, 1), 1);
  if (OnTimer) OnTimer(static_cast<int32_t>(lag));
  // The handler may have stopped the timer (a display switch) or changed the interval.
  if (!FEnabled) return UINT32_MAX;
  const uint32_t spent = FApplication.System.Milliseconds() - FOldTime;
  return spent < FInterval ? FInterval - spent : 0;
}

TTimer::TTimer(TApplication& Application) : FApplication(Application) {
  FApplication.AddTimer(this);
  Restart();
}

TTimer::~TTimer() { FApplication.RemoveTimer(this); }

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FEnabled) Restart();
}

void TTimer::SetInterval(uint32_t Value) {
  FInterval = Value;
  Restart();
}

void TTimer::Restart() { FDue = FApplication.System.Milliseconds() + FInterval; }

bool TTimer::Due(uint32_t Now) const {
  // Due once Now has reached FDue, compared across the wrap.
  return FEnabled && FInterval > 0 && static_cast<int32_t>(Now - FDue) >= 0;
}

uint32_t TTimer::MillisecondsToDue(uint32_t Now) const {
  if (!FEnabled || FInterval == 0) return UINT32_MAX;
  const int32_t left = static_cast<int32_t>(FDue - Now);
  return left > 0 ? static_cast<uint32_t>(left) : 0;
}

void TTimer::Fire(uint32_t Now) {
  // A late tick is not made up for: the next one is one interval after the due time,
  // or after now when the loop has fallen a whole interval behind.
  FDue += FInterval;
  if (static_cast<int32_t>(Now - FDue) >= 0) FDue = Now + FInterval;
  if (OnTimer) OnTimer();
}
