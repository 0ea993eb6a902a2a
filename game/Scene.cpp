#include "game/Scene.h"

#include "engine/BackgroundSprite.h"
#include "game/GameState.h"
#include "game/Random.h"

namespace {

void AddBackdrop(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* Backdrop = TSprite::Create<TBackgroundSprite>(&Engine);
  Backdrop->SetGridSize(1, 1);
  Backdrop->Image = &Pictures.FindImage("background");
  Backdrop->SetZ(-2);
  Backdrop->Tiled = true;
}

void AddForeground(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* Foreground = TSprite::Create<TFonSprite>(&Engine);
  Foreground->Pictures = &Pictures;
  Foreground->Image = &Foreground->Picture("s1");
  Foreground->SetZ(4);
  Foreground->X = 0;
  Foreground->Y = 0;
  // Taken once from the hills; the title picture has the same size and is drawn in the
  // same rectangle.
  Foreground->Width = Foreground->Image->ImageWidth();
  Foreground->Height = Foreground->Image->ImageHeight();
}

void AddSnowflake(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* Flake = TSprite::Create<TSnegSprite>(&Engine);
  Flake->Pictures = &Pictures;
  Flake->Image = &Flake->Picture("sneg");
  // The draws come in this order: X, Y, depth, speed.
  Flake->X = Random(800);
  Flake->Y = Random(600);
  Flake->SetZ(Random(15) - 7);
  Flake->Speed = Random(3) + 1;
  Flake->Width = Flake->Image->ImageWidth();
  Flake->Height = Flake->Image->ImageHeight();
}

void AddSnowman(TSpriteEngine& Engine, TPictureCollection& Pictures, int32_t N) {
  auto* Snowman = TSprite::Create<TMonoSprite>(&Engine);
  Snowman->Pictures = &Pictures;
  Snowman->PixelExact = true;
  Snowman->IsHit = false;
  // The draws come in this order: TargetY, TargetX, X.
  Snowman->TargetY = Random(500) + 100;
  Snowman->TargetX = Random(5000) - 2400;
  Snowman->Image = &Snowman->Picture("Man");
  // Snowman 0 starts exactly at the right edge, later ones spread ever wider, all of them
  // just below the display.
  Snowman->X = 800 + N * (Random(1000) - 500);
  Snowman->Y = 600;
  Snowman->SetZ(0);
  Snowman->Width = Snowman->Image->ImageWidth();
  Snowman->Height = Snowman->Image->ImageHeight();
}

}  // namespace

void BuildScene(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  AddBackdrop(Engine, Pictures);
  AddForeground(Engine, Pictures);
  for (int32_t i = 0; i < SnowflakeCount; ++i) AddSnowflake(Engine, Pictures);
  for (int32_t n = 0; n < SnowmanCount; ++n) AddSnowman(Engine, Pictures, n);
}

TSnSprite* ThrowSnowball(TSpriteEngine& Engine, TPictureCollection& Pictures) {
  auto* Ball = TSprite::Create<TSnSprite>(&Engine);
  Ball->Pictures = &Pictures;
  Ball->Distance = 1.0;
  Ball->X = AimX + 25;
  Ball->Y = AimY + 25;
  Ball->SetZ(20);
  return Ball;
}
