/*
 * RandSeed is the generator's whole state: setting it restarts the sequence, and each Random call
 * advances it once.
 */
#include "game/Random.h"

uint32_t RandSeed = 0;

void Randomize(uint64_t Counter, uint32_t Milliseconds) {
  RandSeed = Counter != 0 ? static_cast<uint32_t>(Counter) : Milliseconds;
}

int32_t Random(int32_t Range) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(Range)) >> 32);
}
