// The application object: message loop, idle time, timers and the standard error box.
//
// The loop hands every queued input event to the main form, fires timers that are due,
// and gives its idle time to the frame source (the frame timer) when nothing else waits.
// It never spins: when no frame is due yet it waits for the next event or due time.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/System.h"

// A timer whose ticks the loop fires between messages, as if each were a message of its own.
class ILoopTimer {
 public:
  virtual ~ILoopTimer() = default;
  virtual bool Due(uint32_t Now) const = 0;
  // Milliseconds from Now to the next tick; UINT32_MAX while there is none.
  virtual uint32_t MillisecondsToDue(uint32_t Now) const = 0;
  virtual void Fire(uint32_t Now) = 0;
};

// What the loop runs in its idle time: the frame timer.
class IFrameSource {
 public:
  virtual ~IFrameSource() = default;
  // Milliseconds from Now until it wants to run: 0 at once, UINT32_MAX not by itself.
  virtual uint32_t MillisecondsToRun(uint32_t Now) const = 0;
  virtual void Run(uint32_t Now) = 0;
};

// What the main form offers the loop.
class IMainForm {
 public:
  virtual ~IMainForm() = default;
  virtual void Show() = 0;  // the first showing
  virtual void DispatchEvent(const TInputEvent& Event) = 0;
  virtual bool Closed() const = 0;
};

class TApplication {
 public:
  explicit TApplication(ISystem& System);

  ISystem& System;
  std::string Title = "Снежки";

  // Shows the form and runs the loop until the form closes.
  void Run(IMainForm& Form);
  // One turn of the loop without waiting: every queued event, every due timer, then one
  // idle call. Tests and tools drive the program with it, and so does the browser, which
  // must get control back between turns. Answers how long the loop may wait before the next
  // turn, as Run would: the milliseconds until the next frame or tick is due, 0 to go on at
  // once, -1 when only an event can bring work (or the form has closed).
  int32_t ProcessMessages(IMainForm& Form);
  // One idle call: runs the frame source when its time has come, and answers how many
  // milliseconds may pass before it wants to run again (UINT32_MAX: not by itself).
  uint32_t Idle();

  // Shows an exception that left an event handler in the error box (or on standard
  // error without a display) and lets the program go on.
  void HandleException(const std::exception& E);
  void ShowException(const std::string& Message);
  // Runs Handler; an exception that leaves it goes to HandleException.
  void Guard(const std::function<void()>& Handler);

  // Timers register themselves for their lifetime.
  void AddTimer(ILoopTimer* Timer);
  void RemoveTimer(ILoopTimer* Timer);
  // The loop has one frame source; removing one that is not the registered one changes
  // nothing.
  void SetFrameSource(IFrameSource* Source);
  void RemoveFrameSource(IFrameSource* Source);

 private:
  bool DispatchOne(IMainForm& Form, int32_t TimeoutMs);
  bool FireDueTimer();
  int32_t MillisecondsToNextTimer();
  // The wait after an idle call that answered FrameWait: until the frame source or the next
  // tick, whichever comes first; -1 when neither will.
  int32_t WaitAfterIdle(uint32_t FrameWait);

  std::vector<ILoopTimer*> FTimers;
  IFrameSource* FFrameSource = nullptr;
};
