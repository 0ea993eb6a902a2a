#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Rect.h"
#include "platform/pixels/Canvas.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"

namespace {

constexpr uint16_t White = 0xFFFF;
constexpr TRGB BlackText{0, 0, 0};
constexpr TRGB WhiteText{255, 255, 255};

struct TChannels {
  int R, G, B;
};

TChannels Channels(uint16_t P) {
  const int r = P >> 11, g = (P >> 5) & 0x3F, b = P & 0x1F;
  return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

bool Dark(uint16_t P) {
  const TChannels c = Channels(P);
  return c.R + c.G + c.B < 3 * 128;
}

// The smallest rectangle holding every dark pixel; empty when there is none.
TRect InkBox(const TSurface& S) {
  TRect box{S.Width(), S.Height(), 0, 0};
  for (int32_t y = 0; y < S.Height(); ++y)
    for (int32_t x = 0; x < S.Width(); ++x)
      if (Dark(S.Row16(y)[x])) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box;
}

bool Inside(int32_t X, int32_t Y, const TRect& R) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

std::vector<uint16_t> Pixels(const TSurface& S) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < S.Height(); ++y) out.insert(out.end(), S.Row16(y), S.Row16(y) + S.Width());
  return out;
}

TSurface Filled(int32_t Width, int32_t Height, uint16_t Value) {
  TSurface s(Width, Height);
  s.Fill(Value);
  return s;
}

// A background where every pixel differs from its neighbours and has some blue in it.
TSurface Patterned(int32_t Width, int32_t Height) {
  TSurface s(Width, Height);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x)
      s.Row16(y)[x] =
          RGBTo565(static_cast<uint8_t>(100 + (x * 13) % 100), static_cast<uint8_t>(120 + (y * 7) % 100),
                   static_cast<uint8_t>(90 + (x + y) % 100));
  return s;
}

class TCanvasTest : public ::testing::Test {
 protected:
  // The score line's settings, which every game text uses.
  void SetUp() override {
    Canvas.Brush.Style = bsClear;
    Canvas.Font.Color = BlackText;
    Canvas.Font.Size = 12;
    Canvas.Font.Name = "Comic Sans MS";
  }

  void Draw(TSurface& S, int32_t X, int32_t Y, const std::string& Text) {
    Canvas.Open(&S);
    Canvas.TextOut(X, Y, Text);
    Canvas.Close();
  }

  TCanvas Canvas;
};

TEST_F(TCanvasTest, TextInksItsCellFromTheTopLeftPointAndNothingElse) {
  TSurface s = Filled(300, 80, White);
  const std::string text = "Счёт: 10";
  const TTextSize size = Canvas.TextExtent(text);
  ASSERT_GT(size.Width, 40);
  ASSERT_GE(size.Height, 16);
  Draw(s, 40, 20, text);

  const TRect cell = Bounds(40, 20, size.Width, size.Height);
  const TRect ink = InkBox(s);
  ASSERT_LT(ink.Left, ink.Right) << "no text drawn";
  EXPECT_GE(ink.Left, cell.Left);
  EXPECT_LE(ink.Left, cell.Left + 4) << "text does not start at the point";
  EXPECT_GE(ink.Top, cell.Top);
  EXPECT_LE(ink.Top, cell.Top + size.Height / 2) << "text does not hang from the point";
  EXPECT_LE(ink.Right, cell.Right);
  EXPECT_LE(ink.Bottom, cell.Bottom);
  EXPECT_GT(ink.Width(), size.Width / 2);
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x)
      if (!Inside(x, y, cell)) {
        ASSERT_EQ(s.Row16(y)[x], White) << "at " << x << "," << y;
      }
}

struct TSizeCase {
  int32_t Size;
  int32_t MinCapHeight;
  int32_t MaxCapHeight;
};

class TCanvasSizeTest : public TCanvasTest, public ::testing::WithParamInterface<TSizeCase> {};

// Points are taken at 96 dpi: 12 points are a 16-pixel em, whose capitals stand about 11 pixels.
TEST_P(TCanvasSizeTest, CapitalHeightFollowsTheSize) {
  Canvas.Font.Size = GetParam().Size;
  TSurface s = Filled(100, 100, White);
  Draw(s, 10, 10, "Н");
  const TRect ink = InkBox(s);
  EXPECT_GE(ink.Height(), GetParam().MinCapHeight);
  EXPECT_LE(ink.Height(), GetParam().MaxCapHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TCanvasSizeTest,
                         ::testing::Values(TSizeCase{12, 10, 13}, TSizeCase{24, 20, 25},
                                           TSizeCase{-16, 10, 13}, TSizeCase{-32, 20, 25}));

struct TClipCase {
  int32_t X;
  int32_t Y;
  friend std::ostream& operator<<(std::ostream& Out, const TClipCase& C) {
    return Out << "(" << C.X << ", " << C.Y << ")";
  }
};

class TCanvasClipTest : public TCanvasTest, public ::testing::WithParamInterface<TClipCase> {};

// A text cut by the surface's edges shows exactly the part of it that lies on the surface: the
// same pixels as the same text drawn whole on a larger surface, and nothing wrapped to other rows.
TEST_P(TCanvasClipTest, ShowsExactlyThePartOnTheSurface) {
  constexpr int32_t w = 120, h = 40, margin = 200;
  const std::string text = "Рекорд: 1234567";
  const auto [X, Y] = GetParam();

  TSurface clipped = Filled(w, h, White);
  Draw(clipped, X, Y, text);

  TSurface whole = Filled(w + 2 * margin, h + 2 * margin, White);
  const bool fits = X > -margin && X < w && Y > -margin && Y < h;
  if (fits) Draw(whole, X + margin, Y + margin, text);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      ASSERT_EQ(clipped.Row16(y)[x], whole.Row16(y + margin)[x + margin]) << "at " << x << "," << y;
  if (fits && X <= w - 10 && Y <= h - 10) {
    EXPECT_LT(InkBox(clipped).Left, w) << "the visible part was not drawn";
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, TCanvasClipTest,
                         ::testing::Values(TClipCase{10, 10}, TClipCase{-15, -6}, TClipCase{-60, 5},
                                           TClipCase{100, 30}, TClipCase{0, 39}, TClipCase{119, 0},
                                           TClipCase{120, 0}, TClipCase{0, 40}, TClipCase{-500, 0},
                                           TClipCase{2147483000, 0}, TClipCase{0, 2147483000},
                                           TClipCase{-2147483000, -2147483000}));

TEST_F(TCanvasTest, ClearBrushOnlyDarkensGlyphPixels) {
  const TSurface before = Patterned(200, 40);
  TSurface s = before;
  const TTextSize size = Canvas.TextExtent("Время: 59");
  Draw(s, 10, 5, "Время: 59");
  const TRect cell = Bounds(10, 5, size.Width, size.Height);

  int32_t untouched = 0, changed = 0;
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) {
      const uint16_t was = before.Row16(y)[x], now = s.Row16(y)[x];
      if (!Inside(x, y, cell)) {
        ASSERT_EQ(now, was) << "at " << x << "," << y;
      } else if (now == was) {
        ++untouched;
      } else {
        ++changed;
        const TChannels a = Channels(was), b = Channels(now);
        ASSERT_TRUE(b.R <= a.R && b.G <= a.G && b.B <= a.B) << "black text lightened " << x << "," << y;
      }
    }
  EXPECT_GT(changed, 50);
  // Most of a text's cell is the space between and around its strokes.
  EXPECT_GT(untouched, changed);
}

TEST_F(TCanvasTest, SolidBrushFillsTheCellBehindTheText) {
  const TSurface before = Patterned(200, 40);
  TSurface s = before;
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = TRGB{255, 255, 0};
  const TTextSize size = Canvas.TextExtent("Время: 59");
  Draw(s, 10, 5, "Время: 59");
  const TRect cell = Bounds(10, 5, size.Width, size.Height);

  int32_t brush = 0;
  for (int32_t y = 0; y < s.Height(); ++y)
    for (int32_t x = 0; x < s.Width(); ++x) {
      const uint16_t now = s.Row16(y)[x];
      if (!Inside(x, y, cell)) {
        ASSERT_EQ(now, before.Row16(y)[x]) << "at " << x << "," << y;
        continue;
      }
      // Yellow, black or a mix of the two: no trace of the bluish background.
      const TChannels c = Channels(now);
      ASSERT_EQ(c.B, 0) << "background left at " << x << "," << y;
      ASSERT_LE(std::abs(c.R - c.G), 8) << "at " << x << "," << y;
      brush += now == RGBTo565(255, 255, 0);
    }
  EXPECT_GT(brush, size.Width * size.Height / 2);
}

struct TColourCase {
  TRGB Text;
  uint16_t Background;
};

class TCanvasColourTest : public TCanvasTest, public ::testing::WithParamInterface<TColourCase> {};

// Fully covered pixels take the font colour exactly, whatever lay below.
TEST_P(TCanvasColourTest, FullCoverageIsTheFontColour) {
  Canvas.Font.Name = "DejaVu Sans";  // has the full block
  Canvas.Font.Color = GetParam().Text;
  TSurface s = Filled(60, 40, GetParam().Background);
  Draw(s, 5, 5, "█");
  const TTextSize size = Canvas.TextExtent("█");
  EXPECT_EQ(s.Row16(5 + size.Height / 2)[5 + size.Width / 2], RGBTo565(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Colours, TCanvasColourTest,
                         ::testing::Values(TColourCase{BlackText, White}, TColourCase{TRGB{255, 0, 0}, White},
                                           TColourCase{TRGB{0, 128, 255}, 0x0000},
                                           TColourCase{WhiteText, RGBTo565(90, 90, 90)}));

// Edge pixels mix text and background by coverage: white on black and black on white are
// each other's complement, up to the rounding of 5- and 6-bit channels.
TEST_F(TCanvasTest, PartialCoverageMixesTextWithTheBackground) {
  TSurface dark = Filled(120, 40, 0x0000), light = Filled(120, 40, White);
  Canvas.Font.Color = WhiteText;
  Draw(dark, 4, 4, "Счёт: 80");
  Canvas.Font.Color = BlackText;
  Draw(light, 4, 4, "Счёт: 80");
  int32_t partial = 0;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 120; ++x) {
      const TChannels a = Channels(dark.Row16(y)[x]), b = Channels(light.Row16(y)[x]);
      ASSERT_NEAR(a.G + b.G, 255, 8) << "at " << x << "," << y;
      ASSERT_NEAR(a.R + b.R, 255, 16) << "at " << x << "," << y;
      partial += a.G > 16 && a.G < 240;
    }
  EXPECT_GT(partial, 10) << "no anti-aliased edges";
}

// Coverage falls from the middle of a disc outward, so a correct blend lightens from the
// middle out along every row; a blend that weighed text and background the wrong way round
// would show a light ring inside a dark rim.
TEST_F(TCanvasTest, DiscLightensFromItsMiddleOutward) {
  Canvas.Font.Name = "DejaVu Sans";  // has the black circle
  Canvas.Font.Size = -48;
  TSurface s = Filled(80, 80, White);
  Draw(s, 10, 5, "●");
  const TRect ink = InkBox(s);
  ASSERT_GT(ink.Width(), 20);
  const int32_t middle = (ink.Left + ink.Right) / 2;
  int32_t partial = 0;
  for (int32_t y = ink.Top; y < ink.Bottom; ++y) {
    int previous = -1;
    for (int32_t x = middle; x < s.Width(); ++x) {
      const int g = Channels(s.Row16(y)[x]).G;
      ASSERT_GE(g, previous - 8) << "darker again at " << x << "," << y;
      previous = std::max(previous, g);
      partial += g > 16 && g < 240;
    }
  }
  EXPECT_GT(partial, 10);
}

TEST_F(TCanvasTest, AFaceIsOpenedOncePerSize) {
  TSurface s = Filled(400, 40, White);
  for (int frame = 0; frame < 30; ++frame) {
    Canvas.Font.Size = 12;
    Draw(s, 0, 0, "Рекорд: 0");
    Draw(s, 150, 0, "Счёт: " + std::to_string(frame));
  }
  EXPECT_EQ(Canvas.FontsOpened(), 1);
  Canvas.Font.Size = 24;
  Draw(s, 0, 0, "Рекорд: 0");
  EXPECT_EQ(Canvas.FontsOpened(), 2);
  Canvas.Font.Size = 12;
  Draw(s, 0, 0, "Рекорд: 0");
  EXPECT_EQ(Canvas.FontsOpened(), 2);
}

TEST_F(TCanvasTest, RepeatedTextsAreRasterisedOnce) {
  TSurface s = Filled(700, 40, White);
  for (int frame = 0; frame < 50; ++frame) {
    Draw(s, 100, 0, "Рекорд: 120");
    Draw(s, 300, 0, "Счёт: 40");
    Draw(s, 500, 0, "Время: 17");
  }
  EXPECT_EQ(Canvas.TextsRendered(), 3);
  Draw(s, 500, 0, "Время: 16");
  EXPECT_EQ(Canvas.TextsRendered(), 4);
}

// A kept text must draw the same pixels as a freshly rasterised one, also after texts that
// share its beginning and after enough other texts to push it out of the cache.
TEST_F(TCanvasTest, KeptTextsDrawLikeFreshOnes) {
  std::vector<std::string> texts = {"Счёт: 10", "Счёт: 100", "Счёт: 1", "Счёт: 10"};
  for (int i = 0; i < 40; ++i) texts.push_back("Время: " + std::to_string(i));
  texts.insert(texts.end(), {"Счёт: 100", "Счёт: 10", "Время: 39", "Время: 0"});

  // A second canvas that sees each text once, so each of its drawings is a fresh one.
  TCanvas fresh;
  fresh.Brush.Style = bsClear;
  fresh.Font = Canvas.Font;
  std::map<std::string, std::vector<uint16_t>> expected;
  for (const std::string& text : texts) {
    if (expected.count(text)) continue;
    TSurface s = Filled(160, 30, White);
    fresh.Open(&s);
    fresh.TextOut(3, 2, text);
    fresh.Close();
    expected[text] = Pixels(s);
  }
  ASSERT_EQ(fresh.TextsRendered(), static_cast<int64_t>(expected.size()));

  for (const std::string& text : texts) {
    TSurface kept = Filled(160, 30, White);
    Draw(kept, 3, 2, text);
    ASSERT_EQ(Pixels(kept), expected[text]) << text;
  }
  EXPECT_LT(Canvas.TextsRendered(), static_cast<int64_t>(texts.size()));
}

// Every text the game writes is Russian: whichever face stands in for the name must have real
// Cyrillic letters, not one missing-glyph box for all of them.
TEST_F(TCanvasTest, StandInFacesHaveCyrillicLetters) {
  for (const char* name : {"Comic Sans MS", "No Such Family 7f3c"}) {
    Canvas.Font.Name = name;
    std::vector<std::vector<uint16_t>> letters;
    for (const char* letter : {"Д", "Ж", "ё", "Я"}) {
      TSurface s = Filled(40, 30, White);
      Draw(s, 2, 2, letter);
      EXPECT_LT(InkBox(s).Left, 40) << name << ": no ink for " << letter;
      letters.push_back(Pixels(s));
    }
    for (size_t i = 0; i < letters.size(); ++i)
      for (size_t j = i + 1; j < letters.size(); ++j) EXPECT_NE(letters[i], letters[j]) << name;
    EXPECT_FALSE(Canvas.FontFile(name).empty());
  }
}

TEST_F(TCanvasTest, DrawingNeedsAnOpenCanvasOnA16BitSurface) {
  TSurface s = Filled(50, 20, White);
  EXPECT_THROW(Canvas.TextOut(0, 0, "Счёт: 0"), Exception);
  EXPECT_THROW(Canvas.Open(nullptr), Exception);
  TSurface palette(50, 20, 8);
  EXPECT_THROW(Canvas.Open(&palette), Exception);
  EXPECT_FALSE(Canvas.IsOpen());
  Canvas.Open(&s);
  EXPECT_NO_THROW(Canvas.TextOut(0, 0, "Счёт: 0"));
  Canvas.Close();
  EXPECT_THROW(Canvas.TextOut(0, 0, "Счёт: 0"), Exception);
  EXPECT_LT(InkBox(s).Left, 50);
}

TEST_F(TCanvasTest, EmptyTextDrawsNothing) {
  TSurface s = Filled(50, 20, White);
  Canvas.Brush.Style = bsSolid;
  Canvas.Brush.Color = BlackText;
  Draw(s, 0, 0, "");
  EXPECT_EQ(InkBox(s).Left, 50);
  EXPECT_EQ(Canvas.TextsRendered(), 0);
}

}  // namespace
