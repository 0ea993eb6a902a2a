/*
 * Turns queued input, due timers and idle time into calls on the form, the timers and OnIdle.
 * DispatchOne and FireDueTimer each handle at most one item and answer whether they did, so Run
 * and ProcessMessages can check FTerminated and Closed between any two handlers. Handlers run
 * inside Guard, which turns a std::exception into an error box and then returns normally.
 */
#include "platform/Application.h"

#include <algorithm>
#include <climits>

#include "platform/Exception.h"
#include "platform/Timer.h"

TApplication::TApplication(ISystem& System) : System(System) {}

void TApplication::ShowException(const std::string& Message) {
  System.ShowError(Title, ErrorBoxText(Message));
}

void TApplication::HandleException(const std::exception& E) {
  if (const auto* own = dynamic_cast<const Exception*>(&E)) {
    ShowException(own->Message);
  } else {
    ShowException(E.what());
  }
}

void TApplication::Guard(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& E) {
    HandleException(E);
  }
}

// The list holds plain pointers and owns nothing, so a timer must be removed before it is
// destroyed.
void TApplication::AddTimer(TTimer* Timer) { FTimers.push_back(Timer); }

void TApplication::RemoveTimer(TTimer* Timer) { std::erase(FTimers, Timer); }

bool TApplication::FireDueTimer() {
  const uint32_t now = System.Milliseconds();
  // The walk ends right after one Fire, because the tick's handler may add or remove timers and so
  // invalidate the iteration.
  for (TTimer* timer : FTimers) {
    if (timer->Due(now)) {
      Guard([&] { timer->Fire(now); });
      return true;
    }
  }
  return false;
}

int32_t TApplication::MillisecondsToNextTimer() {
  const uint32_t now = System.Milliseconds();
  uint32_t next = UINT32_MAX;
  for (TTimer* timer : FTimers) next = std::min(next, timer->MillisecondsToDue(now));
  return next > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(next);
}

bool TApplication::DispatchOne(IMainForm& Form, int32_t TimeoutMs) {
  TInputEvent event;
  if (!System.WaitEvent(event, TimeoutMs)) return false;
  Guard([&] { Form.DispatchEvent(event); });
  return true;
}

void TApplication::ProcessMessages(IMainForm& Form) {
  while (!FTerminated && !Form.Closed() && DispatchOne(Form, 0)) {
  }
  while (!FTerminated && !Form.Closed() && FireDueTimer()) {
  }
  if (!FTerminated && !Form.Closed() && OnIdle) Guard([&] { OnIdle(); });
}

void TApplication::Run(IMainForm& Form) {
  Guard([&] { Form.Show(); });
  while (!FTerminated && !Form.Closed()) {
    // Messages first, then timer ticks, and only when neither waits, the idle handler.
    if (DispatchOne(Form, 0)) continue;
    if (FireDueTimer()) continue;
    uint32_t wait = UINT32_MAX;
    if (OnIdle) {
      wait = 0;
      // If OnIdle throws, wait keeps its 0 and the loop comes round again without sleeping.
      Guard([&] { wait = OnIdle ? OnIdle() : UINT32_MAX; });
    }
    if (FTerminated || Form.Closed()) break;
    // Sleep until the next frame or tick is due, or an event comes: the loop never spins.
    const int32_t toTimer = MillisecondsToNextTimer();
    // Here -1 stands for no time limit and gives way to any timer: wait UINT32_MAX with toTimer 40
    // gives 40, wait 16 with toTimer 40 gives 16.
    int32_t timeout = wait > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(wait);
    if (toTimer >= 0 && (timeout < 0 || toTimer < timeout)) timeout = toTimer;
    if (timeout != 0) DispatchOne(Form, timeout);
  }
}
