// The game's one random generator: a 32-bit linear congruential generator, seeded once at
// start-up. Every random value of the scene comes from it, in a fixed order, so a run is
// reproduced exactly from its seed.
#pragma once

#include <cstdint>

extern uint32_t RandSeed;

// Seeds from the high-resolution counter's low 32 bits, or from the millisecond clock when
// the machine has no such counter (Counter 0).
void Randomize(uint64_t Counter, uint32_t Milliseconds);

// A random integer in 0 .. Range - 1: the upper 32 bits of the 64-bit product of the next
// seed and Range.
int32_t Random(int32_t Range);
