#include "game/Scene.h"

#include "engine/BackgroundSprite.h"
#include "game/GameState.h"
#include "game/Random.h"

namespace {

void AddBackdrop(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* backdrop = TSprite::Create<TBackgroundSprite>(&Engine);
  backdrop->SetGridSize(1, 1);
  backdrop->Image = &Pictures.FindImage("background");
  backdrop->SetZ(-2);
  backdrop->Tiled = true;
}

void AddForeground(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* foreground = TSprite::Create<TFonSprite>(&Engine);
  foreground->Pictures = &Pictures;
  foreground->Image = &foreground->Picture("s1");
  foreground->SetZ(4);
  foreground->X = 0;
  foreground->Y = 0;
  // Taken once from the hills; the title picture has the same size and is drawn in the
  // same rectangle.
  foreground->Width = foreground->Image->ImageWidth();
  foreground->Height = foreground->Image->ImageHeight();
}

void AddSnowflake(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* flake = TSprite::Create<TSnegSprite>(&Engine);
  flake->Pictures = &Pictures;
  flake->Image = &flake->Picture("sneg");
  // The draws come in this order: X, Y, depth, speed.
  flake->X = Random(800);
  flake->Y = Random(600);
  flake->SetZ(Random(15) - 7);
  flake->Speed = Random(3) + 1;
  flake->Width = flake->Image->ImageWidth();
  flake->Height = flake->Image->ImageHeight();
}

void AddSnowman(TSpriteEngine& Engine, TPictureCollection& Pictures, int32_t N) {
  auto* snowman = TSprite::Create<TMonoSprite>(&Engine);
  snowman->Pictures = &Pictures;
  snowman->PixelExact = true;
  snowman->IsHit = false;
  // The draws come in this order: TargetY, TargetX, X.
  snowman->TargetY = Random(500) + 100;
  snowman->TargetX = Random(5000) - 2400;
  snowman->Image = &snowman->Picture("Man");
  // Snowman 0 starts exactly at the right edge, later ones spread ever wider, all of them
  // just below the display.
  snowman->X = 800 + N * (Random(1000) - 500);
  snowman->Y = 600;
  snowman->SetZ(0);
  snowman->Width = snowman->Image->ImageWidth();
  snowman->Height = snowman->Image->ImageHeight();
}

}  // namespace

void BuildScene(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  AddBackdrop(Engine, Pictures);
  AddForeground(Engine, Pictures);
  for (int32_t i = 0; i < SnowflakeCount; ++i) AddSnowflake(Engine, Pictures);
  for (int32_t n = 0; n < SnowmanCount; ++n) AddSnowman(Engine, Pictures, n);
}

TSnSprite* ThrowSnowball(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* ball = TSprite::Create<TSnSprite>(&Engine);
  ball->Pictures = &Pictures;
  ball->Distance = 1.0;
  ball->X = AimX + 25;
  ball->Y = AimY + 25;
  ball->SetZ(20);
  return ball;
}
