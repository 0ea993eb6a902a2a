// The match rules: a click in attract mode starts a 60-second match, a one-second clock
// counts it down, and the tick that takes TimeLeft below zero ends it; a score above the
// best score is then written to the best-score file and adopted (or the file's own, when
// another copy of the game has saved a score as high).
//
// The form calls them from its handlers:
//   void TMainForm::DXDrawClick() { StartMatch(); }
//   void TMainForm::Timer1Timer() { FMatchClock.Tick(Memo1); }
// with a member  TMatchClock FMatchClock{[this](const std::exception& E) {
//   Application.HandleException(E); }};
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/Memo.h"

// A click on the display: starts a match in attract mode, does nothing during one.
// BestScore, the snowmen and snowballs in flight are left alone.
void StartMatch();

// One tick of the one-second clock, in either state: TimeLeft minus 1; below zero the game
// returns to attract mode and a Score strictly above BestScore is saved, then adopted. When
// another copy of the game has meanwhile saved a score not lower than ours, the file is left
// alone and BestScore becomes that score instead. Answers whether the file was written. A
// failed save throws (EFCreateError, EWriteError) with BestScore unchanged, so the next tick
// tries again.
bool ClockTick(TMemo& Memo1);

// The clock as the form owns it: every tick runs ClockTick and hands a failed save to
// Report. A save that keeps failing the same way is reported once, not every second; the
// next report comes when the message changes or after a save has succeeded.
class TMatchClock {
 public:
  using TReport = std::function<void(const std::exception&)>;

  explicit TMatchClock(TReport Report) : FReport(std::move(Report)) {}

  void Tick(TMemo& Memo1);

 private:
  TReport FReport;
  std::optional<std::string> FReported;  // the last failure shown, until a save succeeds
};
