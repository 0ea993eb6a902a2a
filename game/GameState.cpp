/*
 * Defines the plain globals through which the game code shares state.
 */
#include "game/GameState.h"

bool AttractMode = false;
int32_t Score = 0;
int32_t TimeLeft = 0;
int32_t BestScore = 0;
int32_t AimX = 0;
int32_t AimY = 0;

// Repeats the initialisers above by hand, so change both together.
void ResetGameState() {
  AttractMode = false;
  Score = 0;
  TimeLeft = 0;
  BestScore = 0;
  AimX = 0;
  AimY = 0;
}
