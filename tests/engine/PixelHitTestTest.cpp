// The pixel-exact test on hand-made surfaces: which pixels count as solid, how each depth is
// read, where the patterns are placed, when the rectangles alone answer, and what a failed
// lock answers. The 16-bit pictures wider than a few pixels are read several pixels at a
// time; their cases try every place in a row, every start of the overlap, and keys that no
// 16-bit pixel can take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/PixelHitTest.h"
#include "platform/pixels/Surface.h"

namespace {

// A surface of one depth with every pixel solid (1) and the key 0.
TSurface SolidSurface(int32_t W, int32_t H, int32_t BitCount = 16) {
  TSurface s(W, H, BitCount);
  s.Fill(1);
  s.ColorKey = 0;
  return s;
}

// ---- solid pixels: a hit needs one pixel solid in both pictures ----

TEST(PixelHitTestSolidPixels, OnePixelOverlapCountsOnlyWhenSolidInBoth) {
  struct Case {
    const char* Title;
    TPoint Origin2;
    bool EmptyIn1, EmptyIn2;
    bool Hit;
  } cases[] = {
      {"solid in both", {13, 13}, false, false, true},
      {"empty in the first", {13, 13}, true, false, false},
      {"empty in the second", {13, 13}, false, true, false},
      {"touching corners", {14, 13}, false, false, false},
      {"overlap above left", {7, 7}, false, false, true},
  };
  for (const Case& c : cases) {
    TSurface s1 = SolidSurface(4, 4);
    TSurface s2 = SolidSurface(4, 4);
    if (c.EmptyIn1) s1.SetPixel(3, 3, 0);
    if (c.EmptyIn2) s2.SetPixel(0, 0, 0);
    EXPECT_EQ(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {10, 10}, c.Origin2), c.Hit)
        << c.Title;
    EXPECT_FALSE(s1.Locked() || s2.Locked()) << c.Title;
  }
}

TEST(PixelHitTestSolidPixels, FindsTheOnlyCommonSolidPixelWhereverItLiesInAWideRow) {
  for (int32_t w : {7, 8, 9, 15, 16, 17, 27, 40}) {
    for (int32_t dx : {0, 3}) {
      // The second picture stands dx to the right: its column x lies over column x + dx.
      for (int32_t x = 0; x < w - dx; ++x) {
        TSurface s1(w, 3);
        s1.ColorKey = 0;
        s1.SetPixel(x + dx, 1, 1);  // the first picture's only solid pixel
        TSurface s2(w, 3);
        s2.ColorKey = 0;
        s2.Fill(1);
        s2.SetPixel(x, 1, 0);  // the second one is solid but there
        EXPECT_FALSE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {dx, 0}))
            << "width " << w << ", offset " << dx << ", column " << x;
        s2.SetPixel(x, 1, 1);
        EXPECT_TRUE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {dx, 0}))
            << "width " << w << ", offset " << dx << ", column " << x;
        EXPECT_FALSE(s1.Locked() || s2.Locked());
      }
    }
  }
}

TEST(PixelHitTestSolidPixels, AKeyBeyondSixteenBitsLeavesEveryPixelSolid) {
  TSurface s1(20, 2);  // every pixel 0
  TSurface s2(20, 2);
  s1.ColorKey = 0x10000;
  s2.ColorKey = 0;
  EXPECT_FALSE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {0, 0}));
  s2.SetPixel(19, 1, 5);
  EXPECT_TRUE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {0, 0}));
  EXPECT_TRUE(PixelHitTest(&s2, &s1, s2.ClientRect(), s1.ClientRect(), {0, 0}, {0, 0}));
  s2.ColorKey = 0x10000;
  s2.SetPixel(19, 1, 0);
  EXPECT_TRUE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {0, 0}));
}

// ---- depths ----

TEST(PixelHitTestDepths, ReadsPixelValuesByDepth) {
  struct Case {
    int32_t BitCount;
    uint32_t Key;
    std::vector<uint8_t> Bytes;  // the first picture's only pixel, in memory order
    bool Hit;
  } cases[] = {
      {8, 5, {5}, false},
      {8, 5, {6}, true},
      {16, 0xF81F, {0x1F, 0xF8}, false},
      {16, 0xF81F, {0xF8, 0x1F}, true},
      {24, 0x030201, {1, 2, 3}, false},  // b0 + 256 b1 + 65536 b2
      {24, 0x030201, {3, 2, 1}, true},
      {24, 0x030201, {1, 2, 4}, true},
      {32, 0x030201, {1, 2, 3, 0xFF}, false},  // the fourth byte is ignored
      {32, 0x030201, {1, 2, 3, 0}, false},
      {32, 0x030201, {1, 2, 4, 0}, true},
  };
  for (const Case& c : cases) {
    TSurface s1(1, 1, c.BitCount);
    s1.ColorKey = c.Key;
    std::copy(c.Bytes.begin(), c.Bytes.end(), s1.Bits());
    TSurface s2 = SolidSurface(1, 1, c.BitCount);
    s2.ColorKey = c.Key;
    EXPECT_EQ(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {0, 0}), c.Hit)
        << c.BitCount << " bits, first byte " << int(c.Bytes[0]);
  }
}

TEST(PixelHitTestDepths, DifferentDepthsTouchWheneverTheRectanglesOverlap) {
  TSurface s1(4, 4, 16);  // every pixel is the key
  TSurface s2(4, 4, 32);
  EXPECT_TRUE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {3, 3}));
  EXPECT_FALSE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {4, 0}));
  EXPECT_FALSE(s1.Locked() || s2.Locked());
}

// ---- placement: patterns within their surfaces ----

TEST(PixelHitTestPlacement, PatternsAreComparedFromTheirOwnCorners) {
  // Two patterns side by side on one surface: cols 0..3 all solid, cols 4..7 solid only at 7.
  TSurface strip(8, 1);
  strip.ColorKey = 0;
  for (int32_t x = 0; x < 8; ++x) strip.SetPixel(x, 0, x < 4 || x == 7 ? 1 : 0);
  TSurface dot = SolidSurface(1, 1);
  const TRect second{4, 0, 8, 1};
  EXPECT_TRUE(PixelHitTest(&strip, &dot, second, dot.ClientRect(), {0, 0}, {3, 0}));
  EXPECT_FALSE(PixelHitTest(&strip, &dot, second, dot.ClientRect(), {0, 0}, {1, 0}));
  EXPECT_FALSE(PixelHitTest(&dot, &strip, dot.ClientRect(), second, {1, 0}, {0, 0}));
}

TEST(PixelHitTestPlacement, TwoPicturesOnOneSurfaceAreReadAtTheirOwnPlaces) {
  struct Case {
    std::vector<uint32_t> Row;  // the picture, one row; 0 is the key
    int32_t Dx;
    bool Hit;
  } cases[] = {
      // Overlap pairs (key, solid) and (solid, key): no hit, though the first picture's
      // part alone holds a solid pixel.
      {{1, 0, 0, 1}, 2, false},
      {{1, 1, 0, 0}, 1, true},
      {{0, 0, 1, 1}, -1, true},
  };
  for (const Case& c : cases) {
    TSurface s(4, 1);
    s.ColorKey = 0;
    for (int32_t x = 0; x < 4; ++x) s.SetPixel(x, 0, c.Row[x]);
    EXPECT_EQ(PixelHitTest(&s, &s, s.ClientRect(), s.ClientRect(), {10, 0}, {10 + c.Dx, 0}), c.Hit) << c.Dx;
    EXPECT_FALSE(s.Locked());
  }
}

TEST(PixelHitTestPlacement, TwoWidePatternsOnOneSurfaceAreReadAtTheirOwnPlaces) {
  // One row of 40: a pattern of 20 with a solid pixel only at column 13, next to a pattern
  // solid everywhere but at column 13.
  TSurface s(40, 1);
  s.ColorKey = 0;
  s.SetPixel(13, 0, 1);
  for (int32_t x = 20; x < 40; ++x) s.SetPixel(x, 0, x == 33 ? 0 : 1);
  const TRect sparse{0, 0, 20, 1}, full{20, 0, 40, 1};
  EXPECT_FALSE(PixelHitTest(&s, &s, sparse, full, {0, 0}, {0, 0}));
  EXPECT_TRUE(PixelHitTest(&s, &s, sparse, full, {0, 0}, {1, 0}));
  EXPECT_FALSE(s.Locked());
}

// ---- the rectangles: without a surface they alone answer ----

TEST(PixelHitTestRectangles, WithoutASurfaceTheRectanglesAnswer) {
  TSurface s = SolidSurface(4, 4);
  s.Fill(0);  // all empty: only the rectangles can say yes
  EXPECT_TRUE(PixelHitTest(nullptr, &s, {0, 0, 4, 4}, s.ClientRect(), {0, 0}, {2, 2}));
  EXPECT_TRUE(PixelHitTest(&s, nullptr, s.ClientRect(), {0, 0, 4, 4}, {0, 0}, {2, 2}));
  EXPECT_FALSE(PixelHitTest(nullptr, &s, {0, 0, 4, 4}, s.ClientRect(), {0, 0}, {4, 2}));
  // A frame the picture lacks has an empty rectangle, a point that hits only strictly inside.
  EXPECT_TRUE(PixelHitTest(nullptr, &s, TRect{}, s.ClientRect(), {1, 1}, {0, 0}));
  EXPECT_FALSE(PixelHitTest(nullptr, &s, TRect{}, s.ClientRect(), {1, 1}, {1, 1}));
}

// Found by fuzzing: pictures placed at the two ends of the 32-bit range. Their distance does
// not fit 32 bits; worked out in 32 bits it overflowed and, wrapped, made far-apart pictures
// touch.
TEST(PixelHitTestRectangles, PicturesAtTheEndsOfTheRangeAreFarApart) {
  TSurface s1(4, 4), s2(4, 4);
  s1.Fill(1);  // solid everywhere (the key is 0)
  s2.Fill(1);
  struct Case {
    TPoint Origin1, Origin2;
    bool Hit;
  } cases[] = {
      {{INT32_MAX - 1, 0}, {INT32_MIN, 0}, false},  // 2^32 - 2 apart, 2 apart when wrapped
      {{INT32_MIN, 0}, {INT32_MAX - 1, 0}, false},
      {{0, INT32_MAX - 1}, {0, INT32_MIN}, false},
      {{-891824328, 0}, {1506240676, 0}, false},       // the input the fuzzer found
      {{INT32_MAX - 3, 0}, {INT32_MAX - 2, 0}, true},  // close together at the end: they touch
      {{INT32_MIN, INT32_MIN}, {INT32_MIN + 3, INT32_MIN + 3}, true},
  };
  for (const Case& c : cases) {
    const TPoint o1 = c.Origin1, o2 = c.Origin2;
    EXPECT_EQ(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), o1, o2), c.Hit) << o1.X << "," << o1.Y;
    // Without a surface the rectangles alone answer, by the same arithmetic.
    EXPECT_EQ(PixelHitTest(&s1, nullptr, s1.ClientRect(), s2.ClientRect(), o1, o2), c.Hit)
        << o1.X << "," << o1.Y;
  }
}

// ---- failures ----

// A lock fails on a surface that is locked already: here the test holds that lock itself.
TEST(PixelHitTestFailures, AFailedLockIsNoHitAndLeavesNothingLocked) {
  for (int held = 1; held <= 2; ++held) {
    TSurface s1 = SolidSurface(4, 4);
    TSurface s2 = SolidSurface(4, 4);
    TSurface& locked = held == 1 ? s1 : s2;
    TSurface& other = held == 1 ? s2 : s1;
    TLockedRect hold;
    ASSERT_TRUE(locked.Lock(locked.ClientRect(), hold)) << held;
    EXPECT_FALSE(PixelHitTest(&s1, &s2, s1.ClientRect(), s2.ClientRect(), {0, 0}, {1, 1})) << held;
    EXPECT_FALSE(other.Locked()) << held;
    // A surface locked elsewhere stays locked by its owner.
    EXPECT_TRUE(locked.Locked()) << held;
    locked.Unlock();
  }
  // Two pictures on one surface that is locked elsewhere: no hit either, and the lock stays.
  TSurface s = SolidSurface(4, 4);
  TLockedRect held;
  ASSERT_TRUE(s.Lock(s.ClientRect(), held));
  EXPECT_FALSE(PixelHitTest(&s, &s, s.ClientRect(), s.ClientRect(), {0, 0}, {1, 1}));
  EXPECT_TRUE(s.Locked());
  s.Unlock();
}

}  // namespace
