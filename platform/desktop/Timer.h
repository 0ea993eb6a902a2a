// The two timers of the form: the frame timer, driven by the application's idle time, and
// an ordinary timer whose ticks arrive like messages between frames. Both register with
// the application for their lifetime and answer its loop through the interfaces it
// declares.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/desktop/Application.h"

// Fires OnTimer in the idle time when at least Interval milliseconds have passed since the
// previous frame, with LagCount = whole intervals passed (at least 1).
class TDXTimer : public IFrameSource {
 public:
  explicit TDXTimer(TApplication& Application);
  ~TDXTimer() override;
  TDXTimer(const TDXTimer&) = delete;
  TDXTimer& operator=(const TDXTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  // Enabling takes now as the time of the previous frame; setting the value it already
  // has does nothing.
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value) { FInterval = Value; }
  // Kept so the game's code reads as it was written; it changes nothing here: frames go on
  // whether the window is the active one or not.
  bool ActiveOnly = false;

  std::function<void(int32_t LagCount)> OnTimer;

  // Used by the application's loop. A stopped timer never wants to run.
  uint32_t MillisecondsToRun(uint32_t Now) const override;
  void Run(uint32_t Now) override;

 private:
  TApplication& FApplication;
  bool FEnabled = false;
  uint32_t FInterval = 1000;
  uint32_t FOldTime = 0;
};

// Ticks every Interval milliseconds while enabled; ticks do not pile up when late.
class TTimer : public ILoopTimer {
 public:
  explicit TTimer(TApplication& Application);
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  void SetInterval(uint32_t Value);
  std::function<void()> OnTimer;

  // Used by the application's loop.
  bool Due(uint32_t Now) const override;
  uint32_t MillisecondsToDue(uint32_t Now) const override;
  void Fire(uint32_t Now) override;

 private:
  void Restart();

  TApplication& FApplication;
  bool FEnabled = true;
  uint32_t FInterval = 1000;
  uint32_t FDue = 0;
};
