// The window's icon: key pixels see-through, and coloured like the picture beside them rather
// than like the key, so that a scaled icon shows no key-coloured fringe.
#include <gtest/gtest.h>

#include <vector>

#include "assets/Catalogue.h"
#include "platform/desktop/Picture.h"
#include "shell/WindowIcon.h"

namespace {

constexpr TRGB Key{255, 0, 0};
// Not the key, but the same colour once narrowed to RGB565: transparent all the same.
constexpr TRGB NearKey{250, 2, 3};
constexpr TRGB ColourA{200, 40, 0};
constexpr TRGB ColourB{0, 120, 200};

struct TPlaced {
  int32_t X;
  int32_t Y;
  TRGB Colour;
};

TPicture MakePicture(int32_t Width, int32_t Height, TRGB Background, const std::vector<TPlaced>& Pixels) {
  TPicture picture{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3)};
  const auto paint = [&picture](size_t Pixel, TRGB Colour) {
    uint8_t* o = picture.RGB.data() + Pixel * 3;
    o[0] = Colour.R;
    o[1] = Colour.G;
    o[2] = Colour.B;
  };
  for (size_t i = 0; i < picture.RGB.size() / 3; ++i) paint(i, Background);
  for (const TPlaced& p : Pixels) paint(static_cast<size_t>(p.Y) * Width + p.X, p.Colour);
  return picture;
}

// 5 x 4 on the key:   . . . . .
//                     n A . . .     A, B opaque; n near the key, so transparent
//                     . . . B .
//                     . . . . .
TPicture Fixture() { return MakePicture(5, 4, Key, {{1, 1, ColourA}, {3, 2, ColourB}, {0, 1, NearKey}}); }

TRGB ColourAt(const std::vector<uint8_t>& Rgba, int32_t Width, int32_t X, int32_t Y) {
  const size_t i = (static_cast<size_t>(Y) * Width + X) * 4;
  return TRGB{Rgba[i], Rgba[i + 1], Rgba[i + 2]};
}
uint8_t AlphaAt(const std::vector<uint8_t>& Rgba, int32_t Width, int32_t X, int32_t Y) {
  return Rgba[(static_cast<size_t>(Y) * Width + X) * 4 + 3];
}

// Checks what holds for every icon: its size, alpha 0 exactly on the pixels that match the
// key in RGB565 and 255 elsewhere, opaque pixels as they were, and no transparent pixel
// left in the key's colour. Returns the number of transparent pixels.
int32_t ExpectKeyedIcon(const TPicture& Picture, TRGB PictureKey, const std::vector<uint8_t>& Rgba) {
  EXPECT_EQ(Rgba.size(), static_cast<size_t>(Picture.Width) * Picture.Height * 4);
  if (Rgba.size() != static_cast<size_t>(Picture.Width) * Picture.Height * 4) return 0;
  int32_t transparent = 0;
  for (int32_t y = 0; y < Picture.Height; ++y) {
    for (int32_t x = 0; x < Picture.Width; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      const TRGB source = Picture.At(x, y);
      const TRGB icon = ColourAt(Rgba, Picture.Width, x, y);
      if (RGBTo565(source) == RGBTo565(PictureKey)) {
        ++transparent;
        EXPECT_EQ(AlphaAt(Rgba, Picture.Width, x, y), 0);
        EXPECT_NE(RGBTo565(icon), RGBTo565(PictureKey));
      } else {
        EXPECT_EQ(AlphaAt(Rgba, Picture.Width, x, y), 255);
        EXPECT_EQ(icon, source);
      }
    }
  }
  return transparent;
}

}  // namespace

TEST(WindowIcon, KeyPixelsAloneAreTransparentAndOpaquePixelsKeepTheirColour) {
  const TPicture picture = Fixture();
  EXPECT_EQ(ExpectKeyedIcon(picture, Key, WindowIconPixels(picture, Key)), 5 * 4 - 2);
}

TEST(WindowIcon, TransparentPixelsTakeTheColourOfTheirColouredNeighbours) {
  const TPicture picture = Fixture();
  const std::vector<uint8_t> rgba = WindowIconPixels(picture, Key);
  struct TCase {
    const char* What;
    int32_t X;
    int32_t Y;
    TRGB Expected;
  };
  const TCase cases[] = {
      {"beside A alone", 0, 0, ColourA},
      {"beside B alone", 4, 3, ColourB},
      {"near the key, beside A alone", 0, 1, ColourA},
      {"beside both A and B: their average", 2, 1, {100, 80, 100}},
      // Its coloured neighbours after the first pass: (2,0) from A, (2,1) the average,
      // (3,1) and (4,1) from B.
      {"two steps out, between both", 3, 0, {75, 90, 125}},
      {"two steps out, on A's side", 0, 3, ColourA},
      {"two steps out, on B's side", 4, 0, ColourB},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ColourAt(rgba, picture.Width, c.X, c.Y), c.Expected);
  }
}

TEST(WindowIcon, PicturesWithoutOpaquePixelsGiveBlack) {
  struct TCase {
    const char* What;
    TPicture Picture;
  };
  const TCase cases[] = {
      {"all key", MakePicture(3, 2, Key, {})},
      {"key and near the key", MakePicture(3, 2, Key, {{1, 0, NearKey}, {2, 1, NearKey}})},
      {"one key pixel", MakePicture(1, 1, Key, {})},
      {"empty", MakePicture(0, 0, Key, {})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<uint8_t> rgba = WindowIconPixels(c.Picture, Key);
    EXPECT_EQ(rgba, std::vector<uint8_t>(static_cast<size_t>(c.Picture.Width) * c.Picture.Height * 4, 0));
  }
}

TEST(WindowIcon, TheSnowballHasNoRedFringe) {
  TPictureCollection items;
  LoadCatalogue(items);
  const TPictureCollectionItem& ball = items.FindImage("sn1");
  ASSERT_EQ(ball.TransparentColor, Key);
  const std::vector<uint8_t> rgba = WindowIconPixels(ball.Picture, ball.TransparentColor);
  const int32_t transparent = ExpectKeyedIcon(ball.Picture, ball.TransparentColor, rgba);
  // The snowball fills neither the whole picture nor none of it, so both kinds are checked.
  EXPECT_GT(transparent, 0);
  EXPECT_LT(transparent, ball.Picture.Width * ball.Picture.Height);
  int32_t reddish = 0;
  for (int32_t y = 0; y < ball.Picture.Height; ++y) {
    for (int32_t x = 0; x < ball.Picture.Width; ++x) {
      const TRGB c = ColourAt(rgba, ball.Picture.Width, x, y);
      if (AlphaAt(rgba, ball.Picture.Width, x, y) == 0 && c.R > 200 && c.G < 60 && c.B < 60) ++reddish;
    }
  }
  EXPECT_EQ(reddish, 0) << "transparent pixels near the key red";
}
