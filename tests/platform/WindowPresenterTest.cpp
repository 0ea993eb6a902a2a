#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/window/WindowPresenter.h"

namespace {

constexpr uint32_t kGarbage = 0xDEADBEEF;

// A window buffer of XRGB8888 pixels, filled with garbage as a new one may be.
struct TBuffer {
  int32_t Width;
  int32_t Height;
  int32_t Pitch;
  std::vector<uint32_t> Pixels;
  TBuffer(int32_t W, int32_t H)
      : Width(W), Height(H), Pitch(W * 4 + 16), Pixels(static_cast<size_t>(Pitch / 4) * H, kGarbage) {}
  TPixelTarget Target() {
    return TPixelTarget{reinterpret_cast<uint8_t*>(Pixels.data()), Pitch, Width, Height};
  }
  uint32_t At(int32_t X, int32_t Y) const { return Pixels[static_cast<size_t>(Y) * (Pitch / 4) + X]; }
  void Scribble(const TRect& Rect) {
    for (int32_t y = Rect.Top; y < Rect.Bottom; ++y) {
      for (int32_t x = Rect.Left; x < Rect.Right; ++x)
        Pixels[static_cast<size_t>(y) * (Pitch / 4) + x] = kGarbage;
    }
  }
  // Whether every pixel of Rect is black.
  bool Black(const TRect& Rect) const {
    for (int32_t y = Rect.Top; y < Rect.Bottom; ++y) {
      for (int32_t x = Rect.Left; x < Rect.Right; ++x) {
        if (At(x, y) != 0) return false;
      }
    }
    return true;
  }
};

uint32_t Widened(uint16_t Pixel) {
  const uint32_t r = Pixel >> 11, g = (Pixel >> 5) & 63, b = Pixel & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// An 800 x 600 picture whose every pixel tells its place.
TSurface Picture() {
  TSurface surface(800, 600, 16);
  for (int32_t y = 0; y < 600; ++y) {
    for (int32_t x = 0; x < 800; ++x) surface.Row16(y)[x] = static_cast<uint16_t>((x * 7 + y * 13) & 0xFFFF);
  }
  return surface;
}

}  // namespace

TEST(WindowPresenter, FullScreenBarsArePaintedOnceThenOnlyThePicturesRowsAreShown) {
  const TSurface surface = Picture();
  TBuffer buffer(1280, 1024);
  TWindowPresenter presenter;
  const TRect picture{0, 32, 1280, 992};
  EXPECT_EQ(presenter.Present(surface, true, buffer.Target()), (TRect{0, 0, 1280, 1024}));
  EXPECT_TRUE(buffer.Black(TRect{0, 0, 1280, 32}));
  EXPECT_TRUE(buffer.Black(TRect{0, 992, 1280, 1024}));
  // Scaled by 1.6: the top-left source pixel fills the first whole pixel, the last the last.
  EXPECT_EQ(buffer.At(0, 32), Widened(surface.Row16(0)[0]));
  EXPECT_EQ(buffer.At(1279, 991), Widened(surface.Row16(599)[799]));
  EXPECT_EQ(buffer.Pixels[static_cast<size_t>(1280)], kGarbage)
      << "the padding past a row is not the picture's";

  // The next frames write the picture alone and show its rows.
  buffer.Scribble(TRect{0, 0, 1280, 32});
  EXPECT_EQ(presenter.Present(surface, true, buffer.Target()), picture);
  EXPECT_EQ(buffer.At(5, 5), kGarbage);

  // An expose: the whole buffer again, bars black.
  presenter.Invalidate();
  EXPECT_EQ(presenter.Present(surface, true, buffer.Target()), (TRect{0, 0, 1280, 1024}));
  EXPECT_TRUE(buffer.Black(TRect{0, 0, 1280, 32}));
  EXPECT_EQ(presenter.Present(surface, true, buffer.Target()), picture);
}

TEST(WindowPresenter, AModeChangeOrANewBufferPaintsTheBarsAgain) {
  const TSurface surface = Picture();
  TWindowPresenter presenter;
  TBuffer screen(1920, 1080);
  presenter.Present(surface, true, screen.Target());
  EXPECT_TRUE(screen.Black(TRect{0, 0, 240, 1080}));
  EXPECT_TRUE(screen.Black(TRect{1680, 0, 1920, 1080}));
  screen.Scribble(TRect{0, 0, 240, 1080});
  EXPECT_EQ(presenter.Present(surface, true, screen.Target()), (TRect{0, 0, 1920, 1080}));
  EXPECT_EQ(screen.At(0, 0), kGarbage) << "a bar painted again without need";
  screen.Scribble(TRect{0, 0, 240, 1080});
  presenter.Invalidate();
  presenter.Present(surface, true, screen.Target());

  // The same buffer for a window (a maximised one): the unscaled picture in the middle, and
  // everything the scaled one covered is black.
  EXPECT_EQ(presenter.Present(surface, false, screen.Target()), (TRect{0, 0, 1920, 1080}));
  EXPECT_TRUE(screen.Black(TRect{0, 0, 560, 1080}));
  EXPECT_TRUE(screen.Black(TRect{560, 0, 1360, 240}));
  EXPECT_EQ(screen.At(560, 240), Widened(surface.Row16(0)[0]));

  // A window of 1000 x 700 gets its own buffer: painted whole, margins black.
  TBuffer window(1000, 700);
  EXPECT_EQ(presenter.Present(surface, false, window.Target()), (TRect{0, 0, 1000, 700}));
  EXPECT_TRUE(window.Black(TRect{0, 0, 1000, 50}));
  EXPECT_TRUE(window.Black(TRect{0, 50, 100, 650}));
  EXPECT_TRUE(window.Black(TRect{900, 50, 1000, 650}));
  EXPECT_TRUE(window.Black(TRect{0, 650, 1000, 700}));
  EXPECT_EQ(presenter.Present(surface, false, window.Target()), (TRect{0, 50, 1000, 650}));
}

TEST(WindowPresenter, AWindowShowsThePicturePixelForPixelCutAtItsBorder) {
  const TSurface surface = Picture();
  const std::vector<uint8_t> before(surface.Bits(),
                                    surface.Bits() + static_cast<size_t>(surface.Pitch()) * 600);
  struct Case {
    int32_t Width, Height;
    TRect Shown;  // the visible part of the picture in the buffer
    int32_t SourceX, SourceY;
  } cases[] = {
      {798, 575, {0, 0, 798, 575}, 1, 12},  // the first window: cut by 1 and 12 (truncated halves)
      {800, 600, {0, 0, 800, 600}, 0, 0},
      {300, 200, {0, 0, 300, 200}, 250, 200},
      {1000, 700, {100, 50, 900, 650}, 0, 0},
  };
  for (const Case& c : cases) {
    TBuffer buffer(c.Width, c.Height);
    TWindowPresenter presenter;
    presenter.Present(surface, false, buffer.Target());
    EXPECT_EQ(presenter.Present(surface, false, buffer.Target()),
              (TRect{0, c.Shown.Top, c.Width, c.Shown.Bottom}))
        << c.Width << "x" << c.Height;
    for (int32_t y = c.Shown.Top; y < c.Shown.Bottom; ++y) {
      for (int32_t x = c.Shown.Left; x < c.Shown.Right; ++x) {
        const uint16_t source = surface.Row16(y - c.Shown.Top + c.SourceY)[x - c.Shown.Left + c.SourceX];
        ASSERT_EQ(buffer.At(x, y), Widened(source)) << c.Width << "x" << c.Height << " at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(std::memcmp(before.data(), surface.Bits(), before.size()), 0) << "presenting changed the surface";
}
