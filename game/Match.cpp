#include "game/Match.h"

#include "game/BestScore.h"
#include "game/GameState.h"

void StartMatch() {
  if (!AttractMode) return;
  AttractMode = false;
  TimeLeft = 60;
  Score = 0;
}

bool ClockTick(TMemo& Memo1) {
  // Counting on in attract mode for ever must not overflow; let it wrap.
  TimeLeft = static_cast<int32_t>(static_cast<uint32_t>(TimeLeft) - 1u);
  if (TimeLeft >= 0) return false;
  AttractMode = true;
  if (Score <= BestScore) return false;
  // Write first: if the file cannot be written, the best score in memory stays as the file has it.
  // The file may hold a higher score from another copy of the game; that one is adopted.
  const TBestScoreSave saved = SaveBestScore(Memo1, Score);
  BestScore = saved.Stored;
  return saved.Written;
}

void TMatchClock::Tick(TMemo& Memo1) {
  try {
    if (ClockTick(Memo1)) FReported.reset();
  } catch (const std::exception& e) {
    if (FReported == e.what()) return;
    if (!FReport) throw;
    FReported = e.what();
    FReport(e);
  }
}
