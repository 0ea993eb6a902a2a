// Found by fuzzing: pictures placed at the two ends of the 32-bit range. Their distance does
// not fit 32 bits; worked out in 32 bits it overflowed and, wrapped, made far-apart pictures
// touch.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ImageSprite.h"
#include "platform/Surface.h"

namespace {

TEST(PixelHitTestFuzzFixture, PicturesAtTheEndsOfTheRangeAreFarApart) {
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

}  // namespace
