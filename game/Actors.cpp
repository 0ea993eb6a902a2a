#include "game/Actors.h"

#include <cmath>
#include <string>

#include "game/GameState.h"
#include "game/Random.h"
#include "platform/base/Exception.h"

TPictureCollectionItem& TActorSprite::Picture(std::string_view Name) const {
  if (Pictures == nullptr) throw EPictureCollectionError("Image '" + std::string(Name) + "' not found");
  return Pictures->FindImage(Name);
}

int32_t RoundHalfEven(double Value) {
  const double floor = std::floor(Value);
  const double fraction = Value - floor;
  auto result = static_cast<int32_t>(floor);
  if (fraction > 0.5 || (fraction == 0.5 && result % 2 != 0)) ++result;
  return result;
}

// ---- Foreground layer ----

void TFonSprite::OnMove(int32_t Step) {
  TImageSprite::OnMove(Step);
  // AttractMode changes only between frames and the layer moves before anything is drawn,
  // so every frame shows the picture of its own state.
  Image = &Picture(AttractMode ? "111" : "s1");
}

// ---- Snowflake ----

void TSnegSprite::OnMove(int32_t Step) {
  TImageSprite::OnMove(Step);
  Y += Speed;
  // Back to the very top, not to Y - 600: the flake reappears with its top on the edge.
  if (Y >= 600) Y = 0;
}

// ---- Snowman ----

void TMonoSprite::OnMove(int32_t Step) {
  TImageSprite::OnMove(Step);
  // On the title screen the snowmen stand still; a hit taken meanwhile waits for the match.
  if (AttractMode) return;
  if (IsHit) {
    Sink();
  } else {
    Walk();
  }
}

void TMonoSprite::OnCollide(TSprite* /*Other*/, bool& /*Stop*/) {}

void TMonoSprite::Walk() {
  // One pixel per axis toward the target. The order matters for a target that is reached
  // in this very step: it is replaced at once, Y's new target drawn before X's.
  if (TargetX < X) X -= 1;
  if (TargetY < Y) Y -= 1;
  if (TargetX > X) X += 1;
  if (TargetY > Y) Y += 1;
  if (TargetY == Y) TargetY = Random(500) + 10;
  if (TargetX == X) TargetX = Random(800) - 410;
  Image = &Picture("man");
}

void TMonoSprite::Sink() {
  Image = &Picture("man2");
  TargetY = 1000;
  if (Y < 1000) Y += 1;
  if (Y == TargetY) {
    // Far below the display: walk back up toward a target of the wide start ranges.
    TargetY = Random(500) + 100;
    TargetX = Random(5000) - 2400;
    IsHit = false;
  }
}

// ---- Snowball ----

void TSnSprite::OnMove(int32_t /*Step*/) {
  // No animation step: the snowball's pictures are chosen by Distance and SplashStage.
  if (!Splashing) Fly();
  // Read again: the collision check of this flight step may have started the splash, and
  // then this move already shows its first picture.
  if (Splashing) SplashStep();
}

void TSnSprite::Fly() {
  PixelExact = true;
  Distance += 0.5;
  const int32_t n = RoundHalfEven(Distance);
  if (Y >= 600) Y = 0;
  if (Distance >= 8) Kill();
  // Set also in the killing move; the sweep of the same frame frees the snowball before
  // anything is drawn, so that picture is never seen.
  Image = &Picture("sn" + std::to_string(n));
  // A snowball killed just above is dead, and a dead sprite's check returns at once.
  if (Distance > 6) CheckCollisions();
}

void TSnSprite::SplashStep() {
  ++SplashTick;
  if (SplashTick >= 3) {
    SplashTick = 0;
    ++SplashStage;
  }
  if (SplashStage == 4) Kill();
  if (SplashStage < 4) Image = &Picture("ss" + std::to_string(SplashStage));
}

void TSnSprite::OnCollide(TSprite* Other, bool& /*Stop*/) {
  // The foreground is the second child of the root and so is tested before every snowman:
  // a snowball that meets it in a check hits no snowman in that check. On the title screen
  // the layer shows the title picture, whose sky is its key colour: drawn, yet see-through
  // here, so a snowball thrown at the sky can hit the snowmen hidden behind it and score.
  if (dynamic_cast<TFonSprite*>(Other) != nullptr && Distance >= 6) {
    Splashing = true;
    SplashStage = 1;
    SplashTick = 0;
  }
  if (Distance >= 7 && !Splashing) {
    if (auto* snowman = dynamic_cast<TMonoSprite*>(Other)) {
      // Killing ourselves does not end the walk through the root's children: every further
      // snowman under the point is hit in the same check and scores too. Snowmen that
      // overlap are worth 20, 30 or more with one snowball, and this is kept on purpose.
      Kill();
      snowman->IsHit = true;
      Score += 10;
    }
  }
}
