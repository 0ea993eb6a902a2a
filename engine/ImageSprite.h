// TImageSprite shows one pattern of a picture of the picture list, centred on its bounds.
// It steps an optional frame animation on every move, can wrap its position around the
// drawing surface (Tiled), and can answer hit tests pixel by pixel (PixelExact), where the
// pixels of each picture's colour key count as empty. Every actor of the game derives from
// it; the game sets Image (and usually Width and Height to the picture's size) right after
// TSprite::Create.
//
// Without an Image the sprite draws nothing and, in the pixel test, counts as a picture of
// size 0 with no surface, so only the rough rectangle test answers for it.
#pragma once

#include <cstdint>

#include "engine/Sprite.h"
#include "platform/base/Rect.h"
#include "platform/desktop/Picture.h"

class TImageSprite : public TSprite {
 public:
  // First, next to the tree's fields that GetBounds reads as well.
  bool Tiled = false;                       // the position wraps around the drawing surface
  bool PixelExact = false;                  // HitTest compares pixels
  int32_t FrameCount = 0;                   // frames of the animation
  bool LoopFrames = false;                  // wrap around instead of stopping on the last frame
  double FramePos = 0;                      // animation position in frames
  double FrameRate = 0;                     // frames advanced per unit of Step
  int32_t FirstFrame = 0;                   // pattern shown at FramePos 0
  TPictureCollectionItem* Image = nullptr;  // not owned: the picture list owns it

  // Pattern shown now: FramePos truncated toward zero, plus FirstFrame.
  int32_t CurrentFrame() const;
  // Bounds shifted so that the picture is centred on them: the top-left corner is where the
  // picture's top-left corner goes; the size stays Width x Height.
  TRect ImageRect() const;

  void OnDraw() override;
  // Advances the animation by FrameRate x Step.
  void OnMove(int32_t Step) override;
  // Truncated absolute position, Width x Height; when Tiled, wrapped so that a sprite that
  // leaves the surface on one side comes back on the other (drawn once, not repeated).
  TRect GetBounds() const override;
  // True at once when this sprite is not PixelExact or Other is no image sprite; otherwise
  // the pixel test of the two current patterns at their ImageRect corners.
  bool HitTest(TSprite* Other) override;

 private:
  // GetBounds from the absolute position, for every case.
  TRect BoundsAt(double AbsX, double AbsY) const;
};

// V mod N for a frame position: V when N is 0, else in 0 .. N (exclusive) for N > 0.
double FloatPosMod(int32_t N, double V);
