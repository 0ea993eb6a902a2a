// Image sprites: animation, bounds and placement, drawing, and the pixel-exact HitTest of
// sprites (the pixel test itself is in PixelHitTestTest.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "engine/BackgroundSprite.h"
#include "engine/ImageSprite.h"
#include "harness/TestPictures.h"
#include "platform/pixels/Surface.h"

namespace {

using namespace testpictures;

// ---- animation ----

TEST(ImageSpriteAnimation, StepsStopsAndWraps) {
  struct Case {
    bool Loop;
    int32_t FrameCount;
    double Pos, Rate;
    int32_t Step;
    double NewPos, NewRate;
  } cases[] = {
      {false, 4, 3.2, 0.1, 16, 3, 0},       // runs past the end: stops on the last frame
      {false, 4, 1.0, 0.5, 2, 2, 0.5},      // plain advance
      {false, 4, 0.5, -0.05, 16, 0, 0},     // runs below 0 (-0.3): stops on the first
      {false, 0, 0, 0, 1, 0, 0},            // every sprite of the game
      {true, 4, 3.2, 0.1, 16, 0.8, 0.1},    // forwards round the end
      {true, 4, 0.5, -0.1, 16, 2.9, -0.1},  // backwards round the start
      {true, 0, 2.5, 0.3, 1, 0, 0.3},       // no frames: position 0, rate kept
  };
  for (const Case& c : cases) {
    TImageSprite s;
    s.LoopFrames = c.Loop;
    s.FrameCount = c.FrameCount;
    s.FramePos = c.Pos;
    s.FrameRate = c.Rate;
    s.OnMove(c.Step);
    EXPECT_NEAR(s.FramePos, c.NewPos, 1e-9) << c.Loop << " " << c.Pos << " " << c.Rate;
    EXPECT_DOUBLE_EQ(s.FrameRate, c.NewRate) << c.Loop << " " << c.Pos << " " << c.Rate;
  }
}

TEST(ImageSpriteAnimation, StoppedAnimationStaysOnItsLastFrame) {
  TImageSprite s;
  s.FrameCount = 4;
  s.FramePos = 3.2;
  s.FrameRate = 0.1;
  s.FirstFrame = 2;
  for (int i = 0; i < 3; ++i) s.OnMove(16);
  EXPECT_EQ(s.CurrentFrame(), 5);
  s.FramePos = 2.99;
  s.FirstFrame = 5;
  EXPECT_EQ(s.CurrentFrame(), 7);
}

TEST(ImageSpriteAnimation, FloatPosMod) {
  struct Case {
    int32_t N;
    double V, Result;
  } cases[] = {{0, 3.5, 3.5}, {0, -2.0, -2.0}, {4, 8.5, 0.5}, {4, -4.0, 0}, {4, -0.25, 3.75}, {3, 2.0, 2.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FloatPosMod(c.N, c.V), c.Result) << c.N << " " << c.V;
}

// ---- bounds, placement, drawing ----

class ImageSpriteOnSurface : public ::testing::Test {
 protected:
  ImageSpriteOnSurface() : Surface(800, 600) {
    Engine.SetTargetSurface(&Surface);
    Ball.Initialize();
  }
  TImageSprite* Make(double X, double Y, int32_t W = 0, int32_t H = 0) {
    auto* s = TSprite::Create<TImageSprite>(&Engine);
    s->X = X;
    s->Y = Y;
    s->Width = W;
    s->Height = H;
    s->Image = &Ball;
    return s;
  }

  TSurface Surface;
  TPictureCollectionItem Ball{"ball", Plain(45, 45, Red), true, Key};
  TSpriteEngine Engine;
};

TEST_F(ImageSpriteOnSurface, ImageRectCentresThePictureOnTheBounds) {
  struct Case {
    double X, Y;
    int32_t W, H;
    TRect Bounds;
    TPoint Corner;
  } cases[] = {
      {100.7, 50.2, 0, 0, {100, 50, 100, 50}, {78, 28}},
      {0, 0, 10, 10, {0, 0, 10, 10}, {-17, -17}},
      {0, 0, 50, 50, {0, 0, 50, 50}, {2, 2}},
      {-0.9, 7, 45, 45, {0, 7, 45, 52}, {0, 7}},
  };
  for (const Case& c : cases) {
    TImageSprite* s = Make(c.X, c.Y, c.W, c.H);
    EXPECT_EQ(s->GetBounds(), c.Bounds) << c.X;
    const TRect r = s->ImageRect();
    EXPECT_EQ((TPoint{r.Left, r.Top}), c.Corner) << c.X;
    EXPECT_EQ(r.Width(), c.W);
  }
}

TEST_F(ImageSpriteOnSurface, TiledSpritesWrapAroundTheSurface) {
  struct Case {
    double X, Y;
    TPoint TopLeft;
  } cases[] = {
      {820, 0, {-30, 0}}, {-30, 0, {-30, 0}}, {800, 0, {800, 0}},
      {1700, 0, {0, 0}},  {0, 610, {0, -10}}, {0, 630, {0, 10}},  // height 20: the vertical span is 620
  };
  for (const Case& c : cases) {
    TImageSprite* s = Make(c.X, c.Y, 50, 20);
    s->Tiled = true;
    const TRect b = s->GetBounds();
    EXPECT_EQ((TPoint{b.Left, b.Top}), c.TopLeft) << c.X << "," << c.Y;
    EXPECT_EQ(b.Width(), 50);
    s->Tiled = false;
    EXPECT_EQ(s->GetBounds().Left, static_cast<int32_t>(c.X));
  }
}

TEST_F(ImageSpriteOnSurface, DrawsTheCurrentPatternAtTheImageRect) {
  TImageSprite* s = Make(100.7, 50.2);
  Surface.Fill(0);
  Engine.DrawSprites();
  const uint32_t red = RGBTo565(Red);
  EXPECT_EQ(Surface.Pixel(78, 28), red);
  EXPECT_EQ(Surface.Pixel(122, 72), red);
  EXPECT_EQ(Surface.Pixel(77, 28), 0u);
  EXPECT_EQ(Surface.Pixel(123, 72), 0u);
  EXPECT_EQ(Surface.Pixel(78, 27), 0u);

  // A frame the picture does not have draws nothing; neither does a sprite without picture.
  Surface.Fill(0);
  s->FirstFrame = 1;
  Engine.DrawSprites();
  s->FirstFrame = 0;
  s->Image = nullptr;
  Engine.DrawSprites();
  EXPECT_EQ(Surface.Pixel(100, 50), 0u);
  EXPECT_EQ(Engine.DrawnCount(), 1);  // the drawing walk still counts it
}

// ---- HitTest of sprites ----

class ImageSpriteHits : public ::testing::Test {
 protected:
  ImageSpriteHits() {
    Board.Initialize();
    Dot.Initialize();
    Target = TSprite::Create<TImageSprite>(&Engine);
    Target->Image = &Board;
    Target->Width = Target->Height = 10;
    Target->PixelExact = true;
    Ball = TSprite::Create<TImageSprite>(&Engine);
    Ball->Image = &Dot;
  }

  // Left half see-through, right half solid.
  TPictureCollectionItem Board{"board", FromRows(std::vector<std::string>(10, ".....#####")), true, Key};
  TPictureCollectionItem Dot{"dot", Plain(3, 3, White), true, Key};
  TSpriteEngine Engine;
  TImageSprite* Target;
  TImageSprite* Ball;
};

TEST_F(ImageSpriteHits, AnExactTargetDecidesForACheckerThatIsNot) {
  struct Case {
    double X;
    int32_t Hits;
  } cases[] = {{2, 0}, {3, 0}, {4, 1}, {6, 1}};  // the ball covers X - 1 .. X + 1
  for (const Case& c : cases) {
    Ball->X = c.X;
    Ball->Y = 5;
    EXPECT_TRUE(Ball->HitTest(Target)) << c.X;  // not PixelExact: yes at once
    EXPECT_EQ(Target->HitTest(Ball), c.Hits == 1) << c.X;
    EXPECT_EQ(Ball->CheckCollisions(), c.Hits) << c.X;
  }
}

TEST_F(ImageSpriteHits, OnlyImageSpritesAreComparedByPixels) {
  auto* plain = TSprite::Create<TSprite>(&Engine);
  auto* backdrop = TSprite::Create<TBackgroundSprite>(&Engine);
  Ball->X = 2;
  Ball->Y = 5;
  Ball->PixelExact = true;
  EXPECT_TRUE(Ball->HitTest(plain));
  EXPECT_TRUE(Ball->HitTest(backdrop));
  EXPECT_FALSE(Ball->HitTest(Target));
  // Without a picture, or on a frame the picture lacks, only the rectangles are compared:
  // the dot's rectangle at 1..3 misses the board's empty rectangle at its corner (0, 0).
  Target->FirstFrame = 3;
  EXPECT_FALSE(Ball->HitTest(Target));
  // Without a picture the board is that empty rectangle at its ImageRect corner, (5, 5).
  Target->Image = nullptr;
  EXPECT_FALSE(Ball->HitTest(Target));
  Ball->X = 5;  // the dot now covers 4 .. 6 and so the point (5, 5)
  EXPECT_TRUE(Ball->HitTest(Target));
}

}  // namespace
