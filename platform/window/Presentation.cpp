/*
 * Fits the surface into the client area by arithmetic alone, keeping no state between calls.
 * ShownRect yields the rectangle that the other two functions take as Shown, so mouse positions
 * and bars agree with the picture only if they get the rectangle it was drawn in.
 */
#include "platform/window/Presentation.h"

#include <algorithm>
#include <cmath>

TRect ShownRect(bool FullScreen, int32_t ClientWidth, int32_t ClientHeight, int32_t SurfaceWidth,
                int32_t SurfaceHeight) {
  int32_t w = SurfaceWidth;
  int32_t h = SurfaceHeight;
  if (FullScreen && SurfaceWidth > 0 && SurfaceHeight > 0) {
    // The tighter side sets the scale: 792 x 481 in 1920 x 1080 takes 1080 / 481, giving 1778 x
    // 1080 at left 71.
    const double scale = std::min(static_cast<double>(ClientWidth) / SurfaceWidth,
                                  static_cast<double>(ClientHeight) / SurfaceHeight);
    w = static_cast<int32_t>(std::lround(SurfaceWidth * scale));
    h = static_cast<int32_t>(std::lround(SurfaceHeight * scale));
  }
  // Integer halves truncate toward zero, also when the client area is the smaller one.
  return Bounds((ClientWidth - w) / 2, (ClientHeight - h) / 2, w, h);
}

TPoint ClientToSurface(const TRect& Shown, int32_t SurfaceWidth, int32_t SurfaceHeight, int32_t X,
                       int32_t Y) {
  // An empty rectangle would divide by zero below, so only the offset is taken.
  if (Shown.Width() <= 0 || Shown.Height() <= 0) return TPoint{X - Shown.Left, Y - Shown.Top};
  const auto map = [](int32_t P, int32_t Origin, int32_t ShownSize, int32_t Size) {
    // Floor keeps positions just outside negative: at double size, -1 gives -0.5 and so -1, where
    // truncation would give 0, inside the surface.
    return static_cast<int32_t>(std::floor(static_cast<double>(P - Origin) * Size / ShownSize));
  };
  return TPoint{map(X, Shown.Left, Shown.Width(), SurfaceWidth),
                map(Y, Shown.Top, Shown.Height(), SurfaceHeight)};
}

int32_t BarRects(const TRect& Shown, int32_t ClientWidth, int32_t ClientHeight, std::array<TRect, 4>& Bars) {
  if (ClientWidth <= 0 || ClientHeight <= 0) return 0;
  // The shown part within the client area.
  const int32_t left = std::clamp(Shown.Left, 0, ClientWidth);
  // Starting from left keeps right from falling below it when Shown lies wholly outside.
  const int32_t right = std::clamp(Shown.Right, left, ClientWidth);
  const int32_t top = std::clamp(Shown.Top, 0, ClientHeight);
  const int32_t bottom = std::clamp(Shown.Bottom, top, ClientHeight);
  if (left == right || top == bottom) {
    Bars[0] = TRect{0, 0, ClientWidth, ClientHeight};
    return 1;
  }
  int32_t count = 0;
  if (top > 0) Bars[count++] = TRect{0, 0, ClientWidth, top};
  if (bottom < ClientHeight) Bars[count++] = TRect{0, bottom, ClientWidth, ClientHeight};
  if (left > 0) Bars[count++] = TRect{0, top, left, bottom};
  if (right < ClientWidth) Bars[count++] = TRect{right, top, ClientWidth, bottom};
  return count;
}
