// The application object: message loop, idle handler, timers and the standard error box.
//
// The loop hands every queued input event to the main form, fires timers that are due,
// and calls the idle handler (the frame timer) when nothing else waits. It never spins:
// when the idle handler has nothing to do yet it waits for the next event or due time.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/System.h"

class TTimer;

// What the main form offers the loop.
class IMainForm {
 public:
  virtual ~IMainForm() = default;
  virtual void Show() = 0;                                // the first showing
  virtual void DispatchEvent(const TInputEvent& Event) = 0;
  virtual bool Closed() const = 0;
};

class TApplication {
 public:
  explicit TApplication(ISystem& System);

  ISystem& System;
  std::string Title = "Снежки";

  // Shows the form and runs the loop until the form closes or Terminate is called.
  void Run(IMainForm& Form);
  // One turn of the loop without waiting: every queued event, every due timer, then one
  // idle call. Tests and tools drive the program with it.
  void ProcessMessages(IMainForm& Form);
  void Terminate() { FTerminated = true; }
  bool Terminated() const { return FTerminated; }

  // Shows an exception that left an event handler in the error box (or on standard
  // error without a display) and lets the program go on.
  void HandleException(const std::exception& E);
  void ShowException(const std::string& Message);
  // Runs Handler; an exception that leaves it goes to HandleException.
  void Guard(const std::function<void()>& Handler);

  // The idle handler answers how many milliseconds may pass before it wants to be called
  // again (0: as soon as possible). Set by the frame timer while it runs.
  std::function<uint32_t()> OnIdle;

  void AddTimer(TTimer* Timer);
  void RemoveTimer(TTimer* Timer);

 private:
  bool DispatchOne(IMainForm& Form, int32_t TimeoutMs);
  bool FireDueTimer();
  int32_t MillisecondsToNextTimer();

  bool FTerminated = false;
  std::vector<TTimer*> FTimers;
};
