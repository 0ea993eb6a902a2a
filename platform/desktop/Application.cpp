/*
 * Drives a form, timers and one optional frame source, with input ahead of ticks and ticks ahead
 * of frames. Run sleeps inside WaitEvent, whereas ProcessMessages hands the waiting time to its
 * caller; both work it out with Idle followed by WaitAfterIdle. Closed is asked again after each
 * handler, since a handler may close the form. Timers and the frame source are held as plain
 * pointers, so they must be unregistered before they are destroyed.
 */
#include "platform/desktop/Application.h"

#include <algorithm>
#include <climits>

#include "platform/base/Exception.h"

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

// Only std::exception and classes derived from it stop here; anything else thrown travels on to
// the caller.
void TApplication::Guard(const std::function<void()>& Handler) {
  try {
    Handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::AddTimer(ILoopTimer* Timer) { FTimers.push_back(Timer); }

void TApplication::RemoveTimer(ILoopTimer* Timer) { std::erase(FTimers, Timer); }

void TApplication::SetFrameSource(IFrameSource* Source) { FFrameSource = Source; }

// The comparison lets a source that was already replaced unregister late without switching off its
// successor.
void TApplication::RemoveFrameSource(IFrameSource* Source) {
  if (FFrameSource == Source) FFrameSource = nullptr;
}

bool TApplication::FireDueTimer() {
  const uint32_t now = System.Milliseconds();
  for (ILoopTimer* timer : FTimers) {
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
  for (ILoopTimer* timer : FTimers) next = std::min(next, timer->MillisecondsToDue(now));
  // Values above INT32_MAX become -1, which covers an empty list and timers that all answer
  // UINT32_MAX.
  return next > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(next);
}

uint32_t TApplication::Idle() {
  if (!FFrameSource) return UINT32_MAX;
  // A frame that raised asks for no wait: the loop looks again at once.
  uint32_t wait = 0;
  Guard([&] {
    const uint32_t now = System.Milliseconds();
    wait = FFrameSource->MillisecondsToRun(now);
    if (wait > 0) return;
    FFrameSource->Run(now);
    // The frame may have stopped the timer (a display switch) or changed the interval.
    wait = FFrameSource ? FFrameSource->MillisecondsToRun(System.Milliseconds()) : UINT32_MAX;
  });
  return wait;
}

bool TApplication::DispatchOne(IMainForm& Form, int32_t TimeoutMs) {
  TInputEvent event;
  if (!System.WaitEvent(event, TimeoutMs)) return false;
  Guard([&] { Form.DispatchEvent(event); });
  return true;
}

int32_t TApplication::WaitAfterIdle(uint32_t FrameWait) {
  const int32_t toTimer = MillisecondsToNextTimer();
  // FrameWait 16 with a tick due in 5 gives 5; UINT32_MAX with no tick coming gives -1.
  int32_t timeout = FrameWait > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(FrameWait);
  if (toTimer >= 0 && (timeout < 0 || toTimer < timeout)) timeout = toTimer;
  return timeout;
}

int32_t TApplication::ProcessMessages(IMainForm& Form) {
  while (!Form.Closed() && DispatchOne(Form, 0)) {
  }
  // Each pass reads the clock anew, so a tick that falls due during an earlier handler still runs
  // in this turn.
  while (!Form.Closed() && FireDueTimer()) {
  }
  if (Form.Closed()) return -1;
  const uint32_t wait = Idle();
  return Form.Closed() ? -1 : WaitAfterIdle(wait);
}

void TApplication::Run(IMainForm& Form) {
  Guard([&] { Form.Show(); });
  while (!Form.Closed()) {
    // Messages first, then timer ticks, and only when neither waits, the frame.
    if (DispatchOne(Form, 0)) continue;
    if (FireDueTimer()) continue;
    const uint32_t wait = Idle();
    if (Form.Closed()) break;
    // Sleep until the next frame or tick is due, or an event comes: the loop never spins.
    const int32_t timeout = WaitAfterIdle(wait);
    // A timeout of 0 needs no call here, as the next pass starts by polling for events anyway.
    if (timeout != 0) DispatchOne(Form, timeout);
  }
}
