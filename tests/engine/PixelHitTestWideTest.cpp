// The pixel-exact test on 16-bit pictures wider than a few pixels, which it reads several
// pixels at a time: every place in a row, every start of the overlap, and keys that no
// 16-bit pixel can take.
#include <gtest/gtest.h>

#include "engine/ImageSprite.h"
#include "platform/Surface.h"

namespace {

TEST(PixelHitTestWide, FindsTheOnlyCommonSolidPixelWhereverItLies) {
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

TEST(PixelHitTestWide, PicturesOnOneSurfaceAreReadAtTheirOwnPlaces) {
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

TEST(PixelHitTestWide, AKeyBeyondSixteenBitsLeavesEveryPixelSolid) {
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

}  // namespace
