#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "harness/ScratchFolder.h"
#include "platform/pixels/Canvas.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"
#include "shell/ScoreLine.h"

namespace {

// Windows code page 1251 for the characters the labels can hold: ASCII, the Russian
// alphabet at C0..FF, and Ё/ё at A8/B8. Anything else is not expected in a label.
char32_t FromCp1251(uint8_t Byte) {
  if (Byte < 0x80) return Byte;
  if (Byte >= 0xC0) return U'\u0410' + (Byte - 0xC0);
  if (Byte == 0xA8) return U'\u0401';
  if (Byte == 0xB8) return U'\u0451';
  ADD_FAILURE() << "unexpected byte " << int{Byte};
  return U'?';
}

std::string Utf8(char32_t C) {
  std::string out;
  if (C < 0x80) {
    out += static_cast<char>(C);
  } else if (C < 0x800) {
    out += static_cast<char>(0xC0 | (C >> 6));
    out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (C >> 12));
    out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (C & 0x3F));
  }
  return out;
}

std::string DecodeCp1251(const std::vector<uint8_t>& Bytes) {
  std::string out;
  for (uint8_t b : Bytes) out += Utf8(FromCp1251(b));
  return out;
}

TEST(ScoreLineTest, LabelsAreTheGamesCp1251Texts) {
  struct TCase {
    std::string_view Label;
    std::vector<uint8_t> Cp1251;
  };
  const TCase cases[] = {
      {BestScoreLabel, {0xD0, 0xE5, 0xEA, 0xEE, 0xF0, 0xE4, 0x3A, 0x20}},
      {ScoreLabel, {0xD1, 0xF7, 0xB8, 0xF2, 0x3A, 0x20}},
      {TimeLeftLabel, {0xC2, 0xF0, 0xE5, 0xEC, 0xFF, 0x3A, 0x20}},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Label, DecodeCp1251(c.Cp1251));
}

TEST(ScoreLineTest, NumbersFollowTheLabelInPlainDecimal) {
  struct TCase {
    std::string_view Label;
    int32_t Value;
    std::string_view Text;
  };
  const TCase cases[] = {
      {ScoreLabel, 0, "Счёт: 0"},
      {ScoreLabel, 10, "Счёт: 10"},
      {ScoreLabel, -10, "Счёт: -10"},
      {TimeLeftLabel, 60, "Время: 60"},
      {TimeLeftLabel, -1, "Время: -1"},
      {BestScoreLabel, INT32_MAX, "Рекорд: 2147483647"},
      {BestScoreLabel, INT32_MIN, "Рекорд: -2147483648"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TScoreText(c.Label, c.Value).View(), c.Text);
}

class TScoreLineDrawTest : public ::testing::Test {
 protected:
  static constexpr uint16_t Grey = RGBTo565(128, 128, 128);
  TScoreLineDrawTest() : Surface(800, 600) { Surface.Fill(Grey); }

  TCanvas Canvas;
  TSurface Surface;
};

// The line equals the three finished texts written black, clear, in the score line's face at
// their corners, and nothing else on the surface changes.
TEST_F(TScoreLineDrawTest, WritesTheThreeTextsAtTheirCorners) {
  DrawScoreLine(Canvas, &Surface, 1234567, -5, 60);
  EXPECT_FALSE(Canvas.IsOpen());

  TSurface expected(800, 600);
  expected.Fill(Grey);
  TCanvas reference;
  reference.Open(&expected);
  reference.Brush.Style = bsClear;
  reference.Font.Color = TRGB{0, 0, 0};
  reference.Font.Size = 12;
  reference.Font.Name = "Comic Sans MS";
  reference.TextOut(100, 0, "Рекорд: 1234567");
  reference.TextOut(300, 0, "Счёт: -5");
  reference.TextOut(500, 0, "Время: 60");
  reference.Close();

  int32_t black = 0;
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      ASSERT_EQ(Surface.Row16(y)[x], expected.Row16(y)[x]) << "at " << x << "," << y;
      black += Surface.Row16(y)[x] == 0;
    }
  EXPECT_GT(black, 30);
}

TEST_F(TScoreLineDrawTest, TextsStartAtTheirXAndStayInTheTopLine) {
  DrawScoreLine(Canvas, &Surface, 0, 0, 0);
  std::vector<int32_t> inkColumns;
  for (int32_t x = 0; x < 800; ++x)
    for (int32_t y = 0; y < 600; ++y)
      if (Surface.Row16(y)[x] != Grey) {
        ASSERT_LT(y, 30) << "ink below the top line at " << x << "," << y;
        inkColumns.push_back(x);
        break;
      }
  // The first inked column of each text lies just right of its corner.
  for (int32_t corner : {BestScoreX, ScoreX, TimeLeftX}) {
    bool starts = false;
    for (int32_t x : inkColumns) starts |= x >= corner && x < corner + 4;
    EXPECT_TRUE(starts) << corner;
  }
  ASSERT_FALSE(inkColumns.empty());
  EXPECT_GE(inkColumns.front(), BestScoreX);
}

// The web page brings only the characters of the score line of its face (SNEZHKI_PAGE_FACE,
// made by the web build): with it every text the line can show, every digit and the sign in
// every place, comes out pixel for pixel as with the whole face.
TEST_F(TScoreLineDrawTest, ThePagesFaceDrawsAsTheWholeFace) {
  const char* page = std::getenv("SNEZHKI_PAGE_FACE");
  const char* whole = std::getenv("SNEZHKI_FONT_FILE");
  if (!page || !whole) GTEST_SKIP() << "only the web page brings a face of its own";
  struct TNumbers {
    int32_t BestScore, Score, TimeLeft;
  };
  const TNumbers cases[] = {{1234567890, -987654321, 60}, {0, 2147483647, -2147483648}, {-5, 10, 9}};
  for (const TNumbers& c : cases) {
    SCOPED_TRACE(c.BestScore);
    std::vector<TSurface> drawn;
    for (const char* face : {whole, page}) {
      const TScopedEnv file("SNEZHKI_FONT_FILE", face);
      TCanvas canvas;
      drawn.emplace_back(800, 600);
      drawn.back().Fill(Grey);
      DrawScoreLine(canvas, &drawn.back(), c.BestScore, c.Score, c.TimeLeft);
    }
    for (int32_t y = 0; y < 30; ++y)
      for (int32_t x = 0; x < 800; ++x)
        ASSERT_EQ(drawn[0].Row16(y)[x], drawn[1].Row16(y)[x]) << "at " << x << "," << y;
  }
}

// Frames with unchanged numbers reuse the face and the rendered texts.
TEST_F(TScoreLineDrawTest, UnchangedNumbersCostNoRasterisation) {
  for (int frame = 0; frame < 100; ++frame) DrawScoreLine(Canvas, &Surface, 250, 40, 17);
  EXPECT_EQ(Canvas.FontsOpened(), 1);
  EXPECT_EQ(Canvas.TextsRendered(), 3);
  for (int frame = 0; frame < 100; ++frame) DrawScoreLine(Canvas, &Surface, 250, 40, 16);
  EXPECT_EQ(Canvas.TextsRendered(), 4);
}

}  // namespace
