#include "platform/desktop/Timer.h"

#include <algorithm>

TDXTimer::TDXTimer(TApplication& Application) : FApplication(Application) {
  FApplication.SetFrameSource(this);
}

TDXTimer::~TDXTimer() { FApplication.RemoveFrameSource(this); }

void TDXTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (FEnabled) FOldTime = FApplication.System.Milliseconds();
}

uint32_t TDXTimer::MillisecondsToRun(uint32_t Now) const {
  if (!FEnabled) return UINT32_MAX;
  // Unsigned difference: right across the wrap of the 32-bit clock.
  const uint32_t elapsed = Now - FOldTime;
  return elapsed < FInterval ? FInterval - elapsed : 0;
}

void TDXTimer::Run(uint32_t Now) {
  const uint32_t elapsed = Now - FOldTime;
  FOldTime = Now;
  const uint32_t lag = std::max<uint32_t>(elapsed / std::max<uint32_t>(FInterval, 1), 1);
  if (OnTimer) OnTimer(static_cast<int32_t>(lag));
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
