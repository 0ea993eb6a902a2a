// The game state: six program-wide variables, zero or false when the program starts.
//
//   AttractMode  true while no match runs (the title picture is shown)
//   Score        points of the current match, 10 for each snowman hit
//   TimeLeft     seconds left in the match; keeps falling below zero in attract mode
//   BestScore    the best score, as read from and written to the best-score file
//   AimX, AimY   the last mouse position, in display pixels
//
// Match.h changes the match variables, BestScore.h reads the best score, the snowball adds
// to Score and the form records the aim point. Everything else only reads them.
#pragma once

#include <cstdint>

extern bool AttractMode;
extern int32_t Score;
extern int32_t TimeLeft;
extern int32_t BestScore;
extern int32_t AimX;
extern int32_t AimY;

// Back to the values at program start, for tests.
void ResetGameState();
