#include "platform/Presentation.h"

#include <gtest/gtest.h>

TEST(PresentationTest, ShownRectanglePerModeAndClientSize) {
  struct Case {
    bool FullScreen;
    int32_t ClientWidth, ClientHeight;
    TRect Expected;
  } cases[] = {
      {true, 800, 600, {0, 0, 800, 600}},
      {true, 1920, 1080, {240, 0, 1680, 1080}},   // bars left and right
      {true, 1280, 1024, {0, 32, 1280, 992}},     // bars above and below
      {true, 1024, 768, {0, 0, 1024, 768}},
      {false, 1000, 700, {100, 50, 900, 650}},    // unscaled, centred
      {false, 782, 584, {-9, -8, 791, 592}},      // smaller: cut on every side
      {false, 799, 600, {0, 0, 800, 600}},        // (799 - 800) / 2 truncates to 0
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
