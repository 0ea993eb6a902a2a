#include "platform/window/WindowPresenter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/window/Presentation.h"

namespace {

void PaintBlack(const TPixelTarget& Target, const TRect& Rect) {
  for (int32_t y = Rect.Top; y < Rect.Bottom; ++y) {
    std::memset(Target.Pixels + static_cast<size_t>(y) * Target.Pitch + static_cast<size_t>(Rect.Left) * 4, 0,
                static_cast<size_t>(Rect.Width()) * 4);
  }
}

}  // namespace

TRect TWindowPresenter::Present(const TSurface& Surface, bool FullScreen, const TPixelTarget& Target) {
  if (!Target.Pixels || Target.Width <= 0 || Target.Height <= 0 || Surface.Empty()) return TRect{};
  // A buffer of another place or size is a new one, whatever it holds.
  if (Target.Pixels != FLast.Pixels || Target.Width != FLast.Width || Target.Height != FLast.Height ||
      Target.Pitch != FLast.Pitch) {
    FLast = Target;
    FWhole = true;
  }
  const TRect shown = ShownRect(FullScreen, Target.Width, Target.Height, Surface.Width(), Surface.Height());
  // The picture moved (another mode in a buffer of the same size): what it leaves is bars now.
  if (shown != FLastShown) {
    FLastShown = shown;
    FWhole = true;
  }
  const TRect visible{std::max(shown.Left, 0), std::max(shown.Top, 0), std::min(shown.Right, Target.Width),
                      std::min(shown.Bottom, Target.Height)};
  const bool whole = FWhole;
  FWhole = false;
  if (whole) {
    std::array<TRect, 4> bars;
    const int32_t count = BarRects(shown, Target.Width, Target.Height, bars);
    for (int32_t i = 0; i < count; ++i) PaintBlack(Target, bars[static_cast<size_t>(i)]);
  }
  if (visible.Width() <= 0 || visible.Height() <= 0)
    return whole ? TRect{0, 0, Target.Width, Target.Height} : TRect{};

  uint8_t* out =
      Target.Pixels + static_cast<size_t>(visible.Top) * Target.Pitch + static_cast<size_t>(visible.Left) * 4;
  if (shown.Width() == Surface.Width() && shown.Height() == Surface.Height()) {
    // Unscaled, as in a window: the part of the picture inside the buffer, pixel for pixel.
    const uint8_t* in =
        Surface.Row(visible.Top - shown.Top) + static_cast<size_t>(visible.Left - shown.Left) * 2;
    ConvertRGB565ToXRGB8888(in, Surface.Pitch(), out, Target.Pitch, visible.Width(), visible.Height());
  } else if (visible == shown) {
    // Scaled to fit, as in full screen: the picture lies inside the buffer.
    if (shown.Width() != FScaler.DstWidth() || shown.Height() != FScaler.DstHeight() ||
        Surface.Width() != FScaler.SrcWidth() || Surface.Height() != FScaler.SrcHeight()) {
      FScaler.Prepare(Surface.Width(), Surface.Height(), shown.Width(), shown.Height());
    }
    FScaler.Scale(Surface.Bits(), Surface.Pitch(), out, Target.Pitch);
  }
  // Whole rows, bars and all: the X server copies whole rows of its shared image on a plain
  // path, which takes it a quarter less time than a rectangle inside them.
  return whole ? TRect{0, 0, Target.Width, Target.Height}
               : TRect{0, visible.Top, Target.Width, visible.Bottom};
}
