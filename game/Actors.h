// The actors of the scene, each a picture sprite with one step per move (Step is only
// handed on to the animation step, which the actors do not use):
//
//   TFonSprite    the foreground layer: title picture "111" in attract mode, hills "s1" in a
//                 match; the snowballs splash against it
//   TSnegSprite   a snowflake falling Speed pixels per move, back to the top at Y 600
//   TMonoSprite   a snowman walking one pixel per axis toward its target during a match,
//                 sinking to Y 1000 after a hit and then walking back
//   TSnSprite     a snowball flying "into" the scene, hitting snowmen or splashing late in
//                 its flight
//
// Like every sprite they have no constructors of their own: the code that creates one
// (Scene.h) sets its fields right after TSprite::Create. Actors look their pictures up by
// name in the picture list at their moves, so the creating code also hands each one the
// list through Pictures; that keeps the scene free of global picture state and lets tests
// run actors on a list of their own.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/ImageSprite.h"
#include "platform/desktop/Picture.h"

// What every actor shares: the picture list it takes its pictures from.
class TActorSprite : public TImageSprite {
 public:
  TPictureCollection* Pictures = nullptr;  // not owned: the form's picture list

  // The picture called Name, ignoring case. Raises EPictureCollectionError "Image '%s' not
  // found" when the list has none of that name (or the actor was given no list).
  TPictureCollectionItem& Picture(std::string_view Name) const;
};

class TFonSprite : public TActorSprite {
 public:
  // Shows the title picture while AttractMode holds, the hills otherwise; the picture is
  // looked up anew at every move. Width and Height stay as created.
  void OnMove(int32_t Step) override;
};

class TSnegSprite : public TActorSprite {
 public:
  int32_t Speed = 0;  // pixels per move, 1 to 3

  // Falls by Speed; reaching 600 or more starts again at exactly Y 0, same column.
  void OnMove(int32_t Step) override;
};

class TMonoSprite : public TActorSprite {
 public:
  int32_t TargetY = 0;  // 1000 while sinking
  int32_t TargetX = 0;
  bool IsHit = false;  // set by a snowball; cleared once sunk to Y 1000

  // Nothing moves while AttractMode holds. Otherwise a sinking step when hit, a walking
  // step when not.
  void OnMove(int32_t Step) override;
  // Snowmen check nothing themselves; a snowball's check sets IsHit.
  void OnCollide(TSprite* Other, bool& Stop) override;

 private:
  void Walk();
  void Sink();
};

class TSnSprite : public TActorSprite {
 public:
  bool Splashing = false;   // met the foreground; never cleared
  double Distance = 0;      // 1.0 at the throw, 0.5 more per flight move
  uint8_t SplashStage = 0;  // splash picture shown, 1 to 3; 4 ends the splash
  uint8_t SplashTick = 0;   // moves within the current splash stage

  // A flight step (unless splashing), then a splash step when splashing by now. Width and
  // Height stay 0, so the snowball is a point with its picture centred on it.
  void OnMove(int32_t Step) override;
  // Late in the flight: the foreground starts a splash; a snowman not splashed on is hit,
  // kills the snowball and scores 10.
  void OnCollide(TSprite* Other, bool& Stop) override;

 private:
  void Fly();
  void SplashStep();
};

// The nearest integer to Value, ties to the even one (2.5 gives 2, 3.5 gives 4), whatever
// rounding mode the floating-point unit is left in.
int32_t RoundHalfEven(double Value);
