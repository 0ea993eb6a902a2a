#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/window/Presentation.h"

TEST(PresentationTest, ShownRectanglePerModeAndClientSize) {
  struct Case {
    bool FullScreen;
    int32_t ClientWidth, ClientHeight;
    TRect Expected;
  } cases[] = {
      {true, 800, 600, {0, 0, 800, 600}},
      {true, 1920, 1080, {240, 0, 1680, 1080}},  // bars left and right
      {true, 1280, 1024, {0, 32, 1280, 992}},    // bars above and below
      {true, 1024, 768, {0, 0, 1024, 768}},
      {false, 1000, 700, {100, 50, 900, 650}},  // unscaled, centred
      {false, 782, 584, {-9, -8, 791, 592}},    // smaller: cut on every side
      {false, 799, 600, {0, 0, 800, 600}},      // (799 - 800) / 2 truncates to 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownRect(c.FullScreen, c.ClientWidth, c.ClientHeight, 800, 600), c.Expected)
        << c.FullScreen << " " << c.ClientWidth << "x" << c.ClientHeight;
  }
}

TEST(PresentationTest, MousePositionsMapToSurfacePixels) {
  struct Case {
    bool FullScreen;
    int32_t ClientWidth, ClientHeight, X, Y;
    TPoint Expected;
  } cases[] = {
      {true, 1920, 1080, 240, 0, {0, 0}},
      {true, 1920, 1080, 1679, 1079, {799, 599}},
      {true, 1920, 1080, 960, 540, {400, 300}},
      {true, 1920, 1080, 100, 10, {-78, 5}},  // on the bar left of the picture
      {false, 1000, 700, 100, 50, {0, 0}},
      {false, 1000, 700, 5, 5, {-95, -45}},
      {false, 782, 584, 0, 0, {9, 8}},
  };
  for (const Case& c : cases) {
    const TRect shown = ShownRect(c.FullScreen, c.ClientWidth, c.ClientHeight, 800, 600);
    EXPECT_EQ(ClientToSurface(shown, 800, 600, c.X, c.Y), c.Expected)
        << c.FullScreen << " " << c.X << "," << c.Y;
  }
}

TEST(PresentationTest, BarsAndPictureCoverTheClientAreaOnce) {
  struct Case {
    bool FullScreen;
    int32_t ClientWidth, ClientHeight;
    size_t Bars;
  } cases[] = {
      {true, 1920, 1080, 2},  // left and right
      {true, 1280, 1024, 2},  // above and below
      {true, 1024, 768, 0},   // the picture fills the screen
      {false, 1000, 700, 4},  // a frame all round
      {false, 782, 584, 0},   // cut on every side, nothing left uncovered
      {false, 801, 580, 1},   // one column on the right; cut above and below
      {false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TRect shown = ShownRect(c.FullScreen, c.ClientWidth, c.ClientHeight, 800, 600);
    std::array<TRect, 4> found;
    const int32_t count = BarRects(shown, c.ClientWidth, c.ClientHeight, found);
    const std::vector<TRect> bars(found.begin(), found.begin() + count);
    EXPECT_EQ(bars.size(), c.Bars) << c.ClientWidth << "x" << c.ClientHeight;
    // Every client pixel lies in exactly one of the picture and the bars.
    std::vector<int> cover(static_cast<size_t>(c.ClientWidth) * c.ClientHeight, 0);
    auto paint = [&](const TRect& R) {
      for (int32_t y = std::max(R.Top, 0); y < std::min(R.Bottom, c.ClientHeight); ++y)
        for (int32_t x = std::max(R.Left, 0); x < std::min(R.Right, c.ClientWidth); ++x)
          ++cover[static_cast<size_t>(y) * c.ClientWidth + x];
    };
    paint(shown);
    for (const TRect& bar : bars) {
      EXPECT_TRUE(bar.Left >= 0 && bar.Top >= 0 && bar.Right <= c.ClientWidth &&
                  bar.Bottom <= c.ClientHeight && bar.Width() > 0 && bar.Height() > 0);
      paint(bar);
    }
    EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), static_cast<ptrdiff_t>(cover.size()))
        << c.ClientWidth << "x" << c.ClientHeight;
  }
  // A picture wholly outside the area leaves all of it to one bar.
  std::array<TRect, 4> bars;
  ASSERT_EQ(BarRects(TRect{-900, 0, -100, 600}, 640, 480, bars), 1);
  EXPECT_EQ(bars[0], (TRect{0, 0, 640, 480}));
}
