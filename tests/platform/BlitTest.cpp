// Keyed, opaque and additive drawing of picture items, against straightforward per-pixel
// references, at places that cut the picture at every edge or put it wholly outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/desktop/Picture.h"

namespace {

// Runs TPictureCollectionItem's DrawPattern and DrawAdditive on small 16-bit surfaces and compares
// the outcome pixel by pixel with slow reference loops, or with values worked out by hand.
// Speckled and Crosshairish build the source pictures, Target a background that betrays any stray
// write. ReferenceDraw and ReferenceAdd then do the same drawing on a second, equal surface,
// testing bounds for each pixel instead of clipping a rectangle beforehand. An item draws only
// between Initialize and Finalize, so the tests initialise it first, save where they check that
// nothing appears.
constexpr TRGB kBlack{0, 0, 0};
// Key of the additive tests, which leaves both black and white free to be drawn as ordinary
// colours.
constexpr TRGB kSilver{192, 192, 192};

// Key pixels at row starts and ends, single pixels, a row all key, a row all opaque, and
// near-key pixels (7, 3, 7) that RGB565 cannot tell from black.
TPicture Speckled(int32_t Width, int32_t Height) {
  TPicture p{Width, Height, {}};
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      // Red wraps in the cast from column 11 on (260 becomes 4), which the 18-wide grid picture
      // reaches. The constant blue of 100 keeps these colours apart from the black key even in
      // RGB565.
      TRGB c{static_cast<uint8_t>(40 + x * 20), static_cast<uint8_t>(30 + y * 40), 100};
      // In row 0 the kinds run 0, 2, 4, 1, 3, 0, 2, 4, 1 over nine columns: key at 0, 3, 5 and 8,
      // near-key at 1 and 6, opaque elsewhere. Row 2 is all key and row 3 all opaque, whatever the
      // kind.
      const int kind = (x * 7 + y * 13) % 5;
      if (y == 2 || (y != 3 && kind <= 1)) c = kBlack;
      if (y != 2 && y != 3 && kind == 2) c = TRGB{7, 3, 7};
      p.RGB.insert(p.RGB.end(), {c.R, c.G, c.B});
    }
  return p;
}

// Each pixel holds its own index with the top bit set, 0x8000 to 0x80EF on a 20 x 12 target. A
// pixel moved or wrapped to another row therefore shows up, and a wrongly drawn black key pixel
// differs from the untouched background.
TSurface Target(int32_t Width, int32_t Height) {
  TSurface t(Width, Height, 16);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) t.SetPixel(x, y, 0x8000u | static_cast<uint32_t>(y * Width + x));
  return t;
}

// Walks the pattern's own rectangle within the picture, so pixels of a neighbouring pattern can't
// enter.
void ReferenceDraw(const TPictureCollectionItem& Item, TSurface& T, int64_t X, int64_t Y, int32_t Index) {
  const TRect r = Item.PatternRect(Index);
  const uint16_t key = RGBTo565(Item.TransparentColor);
  for (int32_t j = 0; j < r.Height(); ++j)
    for (int32_t i = 0; i < r.Width(); ++i) {
      // 64-bit sums, because places such as INT32_MAX plus a column would overflow 32 bits before
      // the bounds test could reject them.
      const int64_t x = X + i;
      const int64_t y = Y + j;
      if (x < 0 || y < 0 || x >= T.Width() || y >= T.Height()) continue;
      const uint16_t c = RGBTo565(Item.Picture.At(r.Left + i, r.Top + j));
      // The key is compared after both colours are reduced to RGB565, so near-key colours are
      // skipped as well. Without Transparent the key colour is written like any other.
      if (Item.Transparent && c == key) continue;
      T.SetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y), c);
    }
}

::testing::AssertionResult SameSurface(const TSurface& A, const TSurface& B) {
  // The loops take A's size, so B must be at least as large.
  for (int32_t y = 0; y < A.Height(); ++y)
    for (int32_t x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) {
        return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y
                                             << "): " << A.Pixel(x, y) << " instead of " << B.Pixel(x, y);
      }
  return ::testing::AssertionSuccess();
}

// Top left corner of a drawing; it may be negative or far outside. On the target below, (-8, -4)
// leaves just the pattern's last pixel, at (0, 0), and (19, 11) just its first, while (-9, 0) and
// (20, 0) miss by a single column.
struct TPlace {
  int32_t X, Y;
};
// On a 20 x 12 target with a 9 x 5 pattern.
const TPlace kPlaces[] = {
    {0, 0},         {5, 4},
    {11, 7},        {-3, 2},
    {4, -2},        {14, 3},
    {6, 9},         {-6, -4},
    {17, 10},       {19, 11},
    {-8, -4},       {-9, 0},
    {20, 0},        {0, 12},
    {0, -5},        {INT32_MIN, 0},
    {INT32_MAX, 5}, {3, INT32_MIN},
    {3, INT32_MAX}, {-100, 100},
    {-2, 11},       {INT32_MAX - 3, INT32_MAX - 3},
};

}  // namespace

TEST(DrawPatternTest, KeyedAndOpaqueDrawingMatchTheReferenceEverywhere) {
  for (bool transparent : {true, false}) {
    TPictureCollectionItem item("p", Speckled(9, 5), transparent, kBlack);
    item.Initialize();
    for (const TPlace& p : kPlaces) {
      TSurface got = Target(20, 12);
      TSurface expected = Target(20, 12);
      item.DrawPattern(&got, p.X, p.Y, 0);
      ReferenceDraw(item, expected, p.X, p.Y, 0);
      EXPECT_TRUE(SameSurface(got, expected))
          << "at " << p.X << ", " << p.Y << " transparent " << transparent;
    }
  }
}

TEST(DrawPatternTest, PatternsOfAGridAreDrawnOnTheirOwn) {
  // Two 9 x 5 patterns side by side; opaque runs cross the column where they meet.
  TPictureCollectionItem item("grid", Speckled(18, 5), true, kBlack);
  // Set before Initialize, so that the picture is divided into patterns with this width already in
  // place.
  item.PatternWidth = 9;
  item.Initialize();
  ASSERT_EQ(item.PatternCount(), 2);
  for (int32_t index : {0, 1}) {
    for (const TPlace& p : kPlaces) {
      TSurface got = Target(20, 12);
      TSurface expected = Target(20, 12);
      item.DrawPattern(&got, p.X, p.Y, index);
      ReferenceDraw(item, expected, p.X, p.Y, index);
      EXPECT_TRUE(SameSurface(got, expected)) << "pattern " << index << " at " << p.X << ", " << p.Y;
    }
  }
}

TEST(DrawPatternTest, NothingIsDrawnWithoutSurfacesOrOutsideThePatterns) {
  // Opaque, so that a drawing that should not happen can't hide behind skipped key pixels. All
  // calls share one surface, and anything drawn by an earlier one would stay visible to the later
  // checks.
  TPictureCollectionItem item("p", Speckled(9, 5), false, kBlack);
  const TSurface untouched = Target(20, 12);
  TSurface t = Target(20, 12);
  item.DrawPattern(&t, 0, 0, 0);  // not initialised
  EXPECT_TRUE(SameSurface(t, untouched));
  item.Initialize();
  item.DrawPattern(&t, 0, 0, 1);
  item.DrawPattern(&t, 0, 0, -1);
  item.DrawPattern(nullptr, 0, 0, 0);
  EXPECT_TRUE(SameSurface(t, untouched));
  item.Finalize();
  item.DrawPattern(&t, 0, 0, 0);
  EXPECT_TRUE(SameSurface(t, untouched));
}

TEST(DrawPatternTest, AColourThatDiffersFromTheKeyOnlyInDroppedBitsIsSeeThrough) {
  // Red key as on the snowballs: (250, 3, 7) has the key's RGB565 value, (247, 0, 0) not.
  TPicture p{3, 1, {250, 3, 7, 247, 0, 0, 255, 0, 0}};
  TPictureCollectionItem item("sn2", p, true, TRGB{255, 0, 0});
  item.Initialize();
  TSurface t(3, 1, 16);
  t.Fill(0x1234);
  item.DrawPattern(&t, 0, 0, 0);
  EXPECT_EQ(t.Pixel(0, 0), 0x1234u);
  EXPECT_EQ(t.Pixel(1, 0), RGBTo565(247, 0, 0));
  EXPECT_EQ(t.Pixel(2, 0), 0x1234u);
}

namespace {

// Repeats the top bits in the freed low ones, so that full scale stays full scale: 31 gives 248 |
// 7 = 255, and 0 stays 0. Narrowing the result again returns the same 5 bits.
uint32_t Widen5(uint32_t V) { return (V << 3) | (V >> 2); }
uint32_t Widen6(uint32_t V) { return (V << 2) | (V >> 4); }

// One pixel of the additive blend, channel by channel on the 8-bit scale.
uint16_t AddPixel(uint16_t S, uint16_t D, int32_t Alpha) {
  // Scales the source by Alpha / 256, rounding down, then clamps the sum: white at 169 adds 255 *
  // 169 / 256 = 168. Alpha must not be negative here, since the cast would turn it into a huge
  // factor.
  const auto channel = [&](uint32_t S8, uint32_t D8) {
    const uint32_t add = Alpha >= 255 ? S8 : S8 * static_cast<uint32_t>(Alpha) / 256;
    return std::min<uint32_t>(255, D8 + add);
  };
  const uint32_t r = channel(Widen5(S >> 11), Widen5(D >> 11));
  const uint32_t g = channel(Widen6((S >> 5) & 63), Widen6((D >> 5) & 63));
  const uint32_t b = channel(Widen5(S & 31), Widen5(D & 31));
  return RGBTo565(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

// Adds the whole image, not one pattern of a grid, so it suits items with a single pattern. The
// smaller of image and rectangle sets the size: a small rectangle cuts, a large one doesn't
// stretch, and an inverted one gives a negative width and no loop at all.
void ReferenceAdd(const TPictureCollectionItem& Item, TSurface& T, const TRect& R, int32_t Alpha) {
  const uint16_t key = RGBTo565(Item.TransparentColor);
  const int32_t w = std::min(Item.ImageWidth(), R.Width());
  const int32_t h = std::min(Item.ImageHeight(), R.Height());
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i) {
      const int64_t x = int64_t{R.Left} + i;
      const int64_t y = int64_t{R.Top} + j;
      if (x < 0 || y < 0 || x >= T.Width() || y >= T.Height()) continue;
      const uint16_t s = RGBTo565(Item.Picture.At(i, j));
      if (Item.Transparent && s == key) continue;
      const auto px = static_cast<int32_t>(x);
      const auto py = static_cast<int32_t>(y);
      // The blend reads the target it writes to, which works because each target pixel is visited
      // once.
      T.SetPixel(px, py, AddPixel(s, static_cast<uint16_t>(T.Pixel(px, py)), Alpha));
    }
}

// The white cross is set last and so covers silver key pixels on its lines: at size 45, (22, 6)
// would be silver as 28 is a multiple of 7, but ends up white.
TPicture Crosshairish(int32_t Size) {
  TPicture p{Size, Size, {}};
  for (int32_t y = 0; y < Size; ++y)
    for (int32_t x = 0; x < Size; ++x) {
      TRGB c{static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(255 - x * 5)};
      if ((x + y) % 7 == 0) c = kSilver;
      if (x == Size / 2 || y == Size / 2) c = TRGB{255, 255, 255};
      p.RGB.insert(p.RGB.end(), {c.R, c.G, c.B});
    }
  return p;
}

// Each comparison adds 0 or 1. Both surfaces must have A's size.
int32_t Changed(const TSurface& A, const TSurface& B) {
  int32_t n = 0;
  for (int32_t y = 0; y < A.Height(); ++y)
    for (int32_t x = 0; x < A.Width(); ++x) n += A.Pixel(x, y) != B.Pixel(x, y);
  return n;
}

}  // namespace

TEST(DrawAdditiveTest, WhiteAdds168AndSaturatesOverChannelsOf87AndMore) {
  // One column per 8-bit grey level of the scene, a white picture over it.
  TPictureCollectionItem item("white", TPicture{256, 1, std::vector<uint8_t>(256 * 3, 255)}, true, kSilver);
  item.Initialize();
  TSurface t(256, 1, 16);
  for (int32_t c = 0; c < 256; ++c) t.SetPixel(c, 0, RGBTo565(c, c, c));
  item.DrawAdditive(&t, Bounds(0, 0, 256, 1), 0, 169);
  EXPECT_EQ(t.Pixel(0, 0), RGBTo565(168, 168, 168));
  // Level 87 is stored as red 10 and green 21, which widen to 82 and 85. Adding 168 gives 250 and
  // 253, and both narrow to the full channel value.
  for (int32_t c = 87; c < 256; ++c) EXPECT_EQ(t.Pixel(c, 0), 0xFFFFu) << c;
  for (int32_t c = 0; c < 87; ++c) EXPECT_EQ(t.Pixel(c, 0), AddPixel(0xFFFF, RGBTo565(c, c, c), 169)) << c;
  // Level 60 widens to 57 in red and blue but to 60 in green, hence 57 + 168 = 225 beside 60 + 168
  // = 228.
  EXPECT_EQ(t.Pixel(60, 0), RGBTo565(225, 228, 225));
}

TEST(DrawAdditiveTest, BlackAddsNothingAndTheKeyIsSkipped) {
  TPicture p{3, 1, {255, 255, 255, 0, 0, 0, 192, 192, 192}};
  TPictureCollectionItem item("Mouse", p, true, kSilver);
  item.Initialize();
  TSurface t(3, 1, 16);
  t.Fill(RGBTo565(40, 40, 40));
  item.DrawAdditive(&t, Bounds(0, 0, 3, 1), 0, 169);
  EXPECT_EQ(t.Pixel(0, 0), AddPixel(0xFFFF, RGBTo565(40, 40, 40), 169));
  EXPECT_EQ(t.Pixel(1, 0), RGBTo565(40, 40, 40));
  EXPECT_EQ(t.Pixel(2, 0), RGBTo565(40, 40, 40));
  // Drawn opaque, the silver adds like any other colour.
  item.Transparent = false;
  // Drawn over the first result without another Initialize, so the changed flag has to count at
  // drawing time. Only the silver pixel is checked, as it still had its background value.
  item.DrawAdditive(&t, Bounds(0, 0, 3, 1), 0, 169);
  EXPECT_NE(t.Pixel(2, 0), RGBTo565(40, 40, 40));
}

// Expected values are written out by hand. Alpha 8 gives 2040 / 256 = 7 and alpha 9 gives 2295 /
// 256 = 8, the step at which red and blue first become visible. Grey 8 tells scaled from unscaled:
// at 254 it drops to 7, at 255 it stays 8.
TEST(DrawAdditiveTest, AlphaScalesTheSource) {
  struct Case {
    int32_t Alpha;
    uint8_t Grey;  // the source, over black
    uint32_t Expected;
  };
  const Case cases[] = {
      {-5, 255, 0},
      {0, 255, 0},
      {8, 255, RGBTo565(7, 7, 7)},
      {9, 255, RGBTo565(8, 8, 8)},
      {128, 255, RGBTo565(127, 127, 127)},
      {169, 255, RGBTo565(168, 168, 168)},
      {240, 255, RGBTo565(239, 239, 239)},
      {254, 8, RGBTo565(7, 7, 7)},
      // From 255 on the source is added unscaled.
      {255, 8, RGBTo565(8, 8, 8)},
      {1000, 8, RGBTo565(8, 8, 8)},
  };
  for (const Case& c : cases) {
    TPictureCollectionItem item("grey", TPicture{1, 1, {c.Grey, c.Grey, c.Grey}}, true, kSilver);
    item.Initialize();
    TSurface t(1, 1, 16);
    item.DrawAdditive(&t, Bounds(0, 0, 1, 1), 0, c.Alpha);
    EXPECT_EQ(t.Pixel(0, 0), c.Expected) << "alpha " << c.Alpha;
  }
}

TEST(DrawAdditiveTest, ClippedAtEveryEdgeWithTheSourceStartMoving) {
  TPictureCollectionItem item("Mouse", Crosshairish(45), true, kSilver);
  item.Initialize();
  // The picture is 45 pixels square: (-44, 300) leaves its last column, (400, -44) its last row,
  // and (-45, 0) and (800, 10) nothing. INT32_MAX - 45 is the largest left edge whose right edge
  // still fits in 32 bits.
  const TPlace places[] = {{0, 0},
                           {790, 0},
                           {0, 590},
                           {-20, -30},
                           {777, 571},
                           {-44, 300},
                           {400, -44},
                           {-45, 0},
                           {800, 10},
                           {10, 600},
                           {10, -45},
                           {INT32_MIN, INT32_MIN},
                           {INT32_MAX - 45, 0}};
  for (const TPlace& p : places) {
    TSurface got(800, 600, 16);
    got.Fill(RGBTo565(30, 60, 90));
    TSurface expected = got;
    item.DrawAdditive(&got, Bounds(p.X, p.Y, 45, 45), 0, 169);
    ReferenceAdd(item, expected, Bounds(p.X, p.Y, 45, 45), 169);
    EXPECT_TRUE(SameSurface(got, expected)) << "at " << p.X << ", " << p.Y;
  }
}

TEST(DrawAdditiveTest, ShownColumnsAndRowsAtTheEdges) {
  // An all-white picture over black changes exactly the pixels it covers.
  TPictureCollectionItem item("white", TPicture{45, 45, std::vector<uint8_t>(45 * 45 * 3, 255)}, true,
                              kSilver);
  item.Initialize();
  const TSurface black(800, 600, 16);
  struct Case {
    TRect Rect;
    int32_t Pixels;
  };
  // White adds 168 to black, so every covered pixel changes and the count equals the visible area:
  // at (-20, -30), 45 - 20 = 25 columns by 45 - 30 = 15 rows.
  const Case cases[] = {
      {Bounds(790, 0, 45, 45), 10 * 45},    // AimX 790: ten columns
      {Bounds(-20, -30, 45, 45), 25 * 15},  // left and top cut
      {Bounds(100, 100, 10, 3), 10 * 3},    // a rectangle smaller than the picture cuts it
      {Bounds(100, 100, 90, 90), 45 * 45},  // a larger one does not stretch it
      {Bounds(100, 100, 0, 45), 0},        {TRect{100, 100, 50, 145}, 0},  // inverted
  };
  for (const Case& c : cases) {
    TSurface t = black;
    item.DrawAdditive(&t, c.Rect, 0, 169);
    EXPECT_EQ(Changed(t, black), c.Pixels) << c.Rect.Left << ", " << c.Rect.Top;
  }
  TSurface t = black;
  item.DrawAdditive(&t, Bounds(790, 0, 45, 45), 0, 169);
  // A count alone would miss a shifted drawing, so the first and last visible pixels and the one
  // just left of the picture are checked too.
  EXPECT_EQ(t.Pixel(790, 0), RGBTo565(168, 168, 168));
  EXPECT_EQ(t.Pixel(799, 44), RGBTo565(168, 168, 168));
  EXPECT_EQ(t.Pixel(789, 0), 0u);
}

TEST(DrawAdditiveTest, NothingWithoutSurfacesOutsideThePatternsOrOnAnEmptyTarget) {
  TPictureCollectionItem item("white", TPicture{4, 4, std::vector<uint8_t>(4 * 4 * 3, 255)}, true, kSilver);
  const TSurface black(10, 10, 16);
  TSurface t = black;
  // Comes before Initialize on purpose; the calls after it fail for other reasons, namely a
  // pattern index out of range and a null target.
  item.DrawAdditive(&t, Bounds(0, 0, 4, 4), 0, 169);
  EXPECT_EQ(Changed(t, black), 0);
  item.Initialize();
  item.DrawAdditive(&t, Bounds(0, 0, 4, 4), 1, 169);
  item.DrawAdditive(&t, Bounds(0, 0, 4, 4), -1, 169);
  item.DrawAdditive(nullptr, Bounds(0, 0, 4, 4), 0, 169);
  EXPECT_EQ(Changed(t, black), 0);
  // A surface without pixels leaves nothing to compare, so this call only has to return.
  TSurface empty(0, 0, 16);
  item.DrawAdditive(&empty, Bounds(0, 0, 4, 4), 0, 169);
  TPictureCollectionItem nothing("none", TPicture{}, true, kSilver);
  nothing.Initialize();
  nothing.DrawAdditive(&t, Bounds(0, 0, 4, 4), 0, 169);
  EXPECT_EQ(Changed(t, black), 0);
}
