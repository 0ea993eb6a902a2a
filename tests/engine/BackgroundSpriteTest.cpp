// Background sprites: grids, bounds, drawing repeated and not, and hits on solid cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/BackgroundSprite.h"
#include "harness/TestPictures.h"
#include "platform/pixels/Surface.h"

namespace {

using namespace testpictures;

TEST(BackgroundGrid, SizeAndCells) {
  TBackgroundSprite b;
  EXPECT_FALSE(b.Collidable);
  b.SetGridSize(1, 1);
  EXPECT_EQ(b.PatternAt(0, 0), 0);
  EXPECT_TRUE(b.SolidAt(0, 0));
  EXPECT_EQ(b.PatternAt(1, 0), -1);
  EXPECT_EQ(b.PatternAt(0, -1), -1);
  EXPECT_FALSE(b.SolidAt(-1, 0));
  EXPECT_FALSE(b.SolidAt(0, 1));

  b.SetGridSize(3, 0);
  EXPECT_EQ(b.GridWidth(), 0);
  EXPECT_EQ(b.GridHeight(), 0);
  EXPECT_EQ(b.PatternAt(0, 0), -1);

  // The current size keeps the cells; any other size starts afresh.
  b.SetGridSize(2, 2);
  b.SetPatternAt(1, 1, 7);
  b.SetSolidAt(0, 1, false);
  b.SetGridSize(2, 2);
  EXPECT_EQ(b.PatternAt(1, 1), 7);
  EXPECT_FALSE(b.SolidAt(0, 1));
  b.SetGridSize(2, 3);
  EXPECT_EQ(b.PatternAt(1, 1), 0);
  EXPECT_TRUE(b.SolidAt(0, 1));
}

// Three 100 x 100 patterns, red, green and blue, in one picture; the grid is 3 x 1 with
// column c showing pattern c. The surface is one row of cells high.
class BackgroundOnSurface : public ::testing::Test {
 protected:
  BackgroundOnSurface() : Surface(800, 100) {
    Strip.PatternWidth = 100;
    Strip.PatternHeight = 100;
    Strip.Initialize();
    Engine.SetTargetSurface(&Surface);
    Back = TSprite::Create<TBackgroundSprite>(&Engine);
    Back->SetGridSize(3, 1);
    for (int32_t c = 0; c < 3; ++c) Back->SetPatternAt(c, 0, c);
    Back->Image = &Strip;
  }

  static TPicture Strips() {
    TPicture p{300, 100, {}};
    for (int32_t y = 0; y < 100; ++y) {
      for (int32_t x = 0; x < 300; ++x) {
        const TRGB c = x < 100 ? Red : x < 200 ? Green : Blue;
        p.RGB.insert(p.RGB.end(), {c.R, c.G, c.B});
      }
    }
    return p;
  }
  // What each x of the surface's middle row shows: the grid column, or -1 for nothing.
  std::vector<int32_t> Row() {
    const uint32_t colours[] = {RGBTo565(Red), RGBTo565(Green), RGBTo565(Blue)};
    std::vector<int32_t> out;
    for (int32_t x = 0; x < Surface.Width(); ++x) {
      const uint32_t v = Surface.Pixel(x, 50);
      out.push_back(v == colours[0] ? 0 : v == colours[1] ? 1 : v == colours[2] ? 2 : -1);
    }
    return out;
  }
  std::vector<int32_t> Draw(double X) {
    Back->X = X;
    Surface.Fill(0);
    Engine.DrawSprites();
    return Row();
  }

  TSurface Surface;
  TPictureCollectionItem Strip{"strip", Strips(), false, Key};
  TSpriteEngine Engine;
  TBackgroundSprite* Back;
};

TEST_F(BackgroundOnSurface, DrawsTheGridOnceWhereItStands) {
  struct Span {
    int32_t From, To, Column;  // pixels From .. To - 1 show Column
  };
  struct Case {
    double X;
    std::vector<Span> Spans;
  } cases[] = {
      {130, {{130, 230, 0}, {230, 330, 1}, {330, 430, 2}}},
      {-130, {{0, 70, 1}, {70, 170, 2}}},
      {-30, {{0, 70, 0}, {70, 170, 1}, {170, 270, 2}}},
      {650.5, {{650, 750, 0}, {750, 800, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> expected(800, -1);
    for (const Span& s : c.Spans) std::fill(expected.begin() + s.From, expected.begin() + s.To, s.Column);
    EXPECT_EQ(Draw(c.X), expected) << "X = " << c.X;
  }
  // A cell with a negative pattern stays empty.
  Back->SetPatternAt(1, 0, -1);
  std::vector<int32_t> expected(800, -1);
  std::fill(expected.begin() + 130, expected.begin() + 230, 0);
  std::fill(expected.begin() + 330, expected.begin() + 430, 2);
  EXPECT_EQ(Draw(130), expected);
}

TEST_F(BackgroundOnSurface, RepeatedGridCoversTheSurfaceInEveryDirection) {
  Back->Tiled = true;
  for (double origin : {130.0, -130.0, 0.0, 1234.0}) {
    // Cell (0, 0) of one copy of the grid lies at X; the copies continue both ways.
    std::vector<int32_t> expected;
    for (int32_t x = 0; x < 800; ++x) {
      const int32_t cell = static_cast<int32_t>(std::floor((x - origin) / 100.0));
      expected.push_back(PosMod(cell, 3));
    }
    EXPECT_EQ(Draw(origin), expected) << "X = " << origin;
  }
  const std::vector<int32_t> row = Draw(130);
  EXPECT_EQ(row[30], 2);
  EXPECT_EQ(row[130], 0);
}

TEST_F(BackgroundOnSurface, Bounds) {
  Back->X = 130.9;
  Back->Y = -20;
  EXPECT_EQ(Back->GetBounds(), (TRect{130, -20, 430, 80}));
  Back->Tiled = true;
  for (double x : {130.9, -5000.0, 99999.0}) {
    Back->X = x;
    EXPECT_EQ(Back->GetBounds(), Engine.TargetRect());
  }
  Back->Tiled = false;
  Back->Image = nullptr;
  EXPECT_EQ(Back->GetBounds(), TRect{});
}

TEST_F(BackgroundOnSurface, HitTestAsksTheSolidCellsUnderTheOtherSprite) {
  Back->X = 100;
  Back->SetSolidAt(1, 0, false);  // grid pixels 100 .. 199, surface 200 .. 299
  auto* probe = TSprite::Create<TSprite>(&Engine);
  struct Case {
    bool Tiled;
    double X;
    bool Hit;
    int32_t Size = 20;
  } cases[] = {
      {false, 110, true},      // cell 0
      {false, 210, false},     // cell 1 only
      {false, 290, true},      // cells 1 and 2
      {false, 190, true},      // cells 0 and 1
      {false, 50, false},      // left of the grid
      {false, 450, false},     // right of the grid
      {true, 410, true},       // column 3, a copy of 0
      {true, 510, false},      // column 4, a copy of 1
      {true, 10, true},        // column -1, a copy of 2
      {false, 150, true, 0},   // a point inside cell 0
      {false, 250, false, 0},  // a point inside cell 1
      {true, 450, true, 0},    // a point inside a copy of cell 0
  };
  for (const Case& c : cases) {
    Back->Tiled = c.Tiled;
    probe->X = c.X;
    probe->Y = 40;
    probe->Width = probe->Height = c.Size;
    EXPECT_EQ(Back->HitTest(probe), c.Hit) << c.Tiled << " " << c.X;
  }
}

TEST_F(BackgroundOnSurface, CollisionWalksSkipItUntilItIsMadeCollidable) {
  auto* under = TSprite::Create<TSprite>(Back);  // a child inside the background's subtree
  under->X = 10;
  under->Y = 10;
  under->Width = under->Height = 10;
  auto* checker = TSprite::Create<TSprite>(&Engine);
  checker->X = 15;
  checker->Y = 15;
  checker->Width = checker->Height = 10;
  EXPECT_EQ(checker->CheckCollisions(), 0);
  Back->Collidable = true;
  EXPECT_EQ(checker->CheckCollisions(), 2);  // the background's cell 0 and its child
  // With no picture or no grid nothing can be told apart: the answer is yes.
  Back->Image = nullptr;
  EXPECT_TRUE(Back->HitTest(checker));
  Back->Image = &Strip;
  Back->SetGridSize(0, 0);
  EXPECT_TRUE(Back->HitTest(checker));
}

TEST(Backdrop, OneScreenSizedCellFillsTheSurfaceFromTheCorner) {
  TSurface surface(800, 600);
  TPictureCollectionItem picture{"background", Plain(800, 600, Green), false, Key};
  picture.Initialize();
  TSpriteEngine engine;
  engine.SetTargetSurface(&surface);
  auto* back = TSprite::Create<TBackgroundSprite>(&engine);
  back->SetGridSize(1, 1);
  back->Image = &picture;
  back->SetZ(-2);
  back->Tiled = true;
  engine.DrawSprites();
  EXPECT_EQ(engine.DrawnCount(), 1);
  EXPECT_EQ(surface.Pixel(0, 0), RGBTo565(Green));
  EXPECT_EQ(surface.Pixel(799, 599), RGBTo565(Green));
}

}  // namespace
