// A long run of the real game on the headless desktop under random input: mouse moves,
// presses and clicks anywhere (also off the surface), and a clock that steps by a frame, by
// less, by more, or jumps over seconds. After every turn of the loop the run checks what
// must hold however long the game runs:
//   - the scene keeps its 2 layers, 101 flakes and 41 snowmen, and the only other sprites
//     are snowballs, no more than the presses of the last 22 frames (one lives 21 moves);
//   - the score is a non-negative multiple of 10, the best score never falls, the seconds
//     left never exceed 60;
//   - no error box, the form stays open, frames keep coming.
// The soak test (tests/shell) runs a short one, tools/soak a long one with memory figures.
// Point XDG_DATA_HOME at a scratch folder first: matches end and save their best scores.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>

#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "harness/ReplayPlayer.h"

// The input's own generator (xorshift64*), apart from the game's, so that the same input
// seed gives the same input whatever the game draws.
class TSoakRandom {
 public:
  explicit TSoakRandom(uint64_t Seed) : FState(Seed ? Seed : 0x9E3779B97F4A7C15ull) {}
  uint64_t Next() {
    FState ^= FState >> 12;
    FState ^= FState << 25;
    FState ^= FState >> 27;
    return FState * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in Low .. High (both included; the ranges here are small).
  int32_t Between(int32_t Low, int32_t High) {
    return Low + static_cast<int32_t>((Next() >> 33) % static_cast<uint64_t>(High - Low + 1));
  }
  bool Percent(int32_t P) { return Between(0, 99) < P; }

 private:
  uint64_t FState;
};

struct TSoakFigures {
  int64_t Turns = 0;
  int64_t Frames = 0;  // frames presented
  int64_t Moves = 0;
  int64_t Presses = 0;  // every press throws a snowball
  int64_t Clicks = 0;   // presses released at once, which start a match in attract mode
  int64_t Jumps = 0;    // clock jumps of a second or more
  int64_t Matches = 0;  // matches started
  int32_t MaxSprites = 0;
  int32_t MaxSnowballs = 0;
  int32_t BestScore = 0;
  std::string Failure;  // the first rule broken, empty while every rule holds
};

class TSoakRun {
 public:
  static constexpr int32_t SceneSprites = 2 + 101 + 41;

  TSoakRun(uint32_t GameSeed, uint64_t InputSeed) : Player(GameSeed), FRandom(InputSeed) {}

  TReplayPlayer Player;

  const TSoakFigures& Figures() const { return FFigures; }

  // One turn: random input, a random clock step, one turn of the loop, then the checks.
  // False as soon as a rule is broken (Figures().Failure says which).
  bool Step() {
    THeadlessSystem& system = Player.System;
    TSoakFigures& f = FFigures;
    const int32_t frame = system.PresentedFrames;

    if (FRandom.Percent(30)) {
      system.MouseMove(FRandom.Between(-40, 840), FRandom.Between(-40, 640));
      ++f.Moves;
    }
    if (FButtonDownFor > 0 && --FButtonDownFor == 0) system.MouseUp(AimX, AimY, FButton);
    if (FButtonDownFor == 0 && FRandom.Percent(8)) {
      static constexpr TMouseButton buttons[] = {TMouseButton::mbLeft, TMouseButton::mbLeft,
                                                 TMouseButton::mbRight, TMouseButton::mbMiddle};
      FButton = buttons[FRandom.Between(0, 3)];
      const bool second = FRandom.Percent(10);  // the second press of a double click
      system.MouseDown(AimX, AimY, FButton, second ? 2 : 1);
      FPresses.push_back(frame);
      ++f.Presses;
      if (FRandom.Percent(60)) {
        system.MouseUp(AimX, AimY, FButton);
        f.Clicks += FButton == TMouseButton::mbLeft && !second;
      } else {
        FButtonDownFor = FRandom.Between(1, 30);
      }
    }

    const bool wasAttract = AttractMode;
    const int32_t oldBest = BestScore;
    uint32_t step = 11;
    const int32_t kind = FRandom.Between(0, 99);
    if (kind < 10) {
      step = static_cast<uint32_t>(FRandom.Between(0, 10));
    } else if (kind < 14) {
      step = static_cast<uint32_t>(FRandom.Between(12, 40));
    } else if (kind < 15) {
      step = static_cast<uint32_t>(FRandom.Between(1000, 3000));
      ++f.Jumps;
    }
    Player.Turn(step);
    ++f.Turns;
    f.Frames = system.PresentedFrames;
    if (wasAttract && !AttractMode) ++f.Matches;

    // Snowballs pressed more than 22 frames ago are gone.
    while (!FPresses.empty() && FPresses.front() < system.PresentedFrames - 22) FPresses.pop_front();
    TSpriteEngine& engine = *Player.Form().DXSpriteEngine.Engine();
    int32_t snowballs = 0;
    for (int32_t i = 0; i < engine.ChildCount(); ++i)
      snowballs += dynamic_cast<TSnSprite*>(engine.ChildAt(i)) != nullptr ? 1 : 0;
    const int32_t sprites = engine.SpriteCount();
    f.MaxSprites = std::max(f.MaxSprites, sprites);
    f.MaxSnowballs = std::max(f.MaxSnowballs, snowballs);
    f.BestScore = BestScore;

    if (sprites - snowballs != SceneSprites)
      return Fail("the scene has " + std::to_string(sprites - snowballs) + " sprites besides snowballs");
    if (snowballs > static_cast<int32_t>(FPresses.size()))
      return Fail(std::to_string(snowballs) + " snowballs live after " + std::to_string(FPresses.size()) +
                  " presses in the last 22 frames");
    if (Score < 0 || Score % 10 != 0) return Fail("score " + std::to_string(Score));
    if (BestScore < oldBest) return Fail("the best score fell from " + std::to_string(oldBest));
    if (TimeLeft > 60) return Fail("time left " + std::to_string(TimeLeft));
    if (!system.Errors.empty()) return Fail("error box: " + system.Errors.front());
    if (Player.Form().Closed()) return Fail("the form closed");
    if (f.Turns % 1000 == 0) {
      if (system.PresentedFrames == FFramesAtCheck) return Fail("no frame in 1000 turns");
      FFramesAtCheck = system.PresentedFrames;
    }
    return true;
  }

 private:
  bool Fail(const std::string& What) {
    FFigures.Failure = "turn " + std::to_string(FFigures.Turns) + ": " + What;
    return false;
  }

  TSoakRandom FRandom;
  TSoakFigures FFigures;
  std::deque<int32_t> FPresses;  // the frame count at each recent press
  int32_t FButtonDownFor = 0;    // turns until the held button is released
  TMouseButton FButton = TMouseButton::mbLeft;
  int32_t FFramesAtCheck = -1;
};
