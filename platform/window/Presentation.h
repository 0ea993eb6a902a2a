// Where the drawing surface appears in the window, and how mouse positions map back.
// Full screen: scaled to fit with its aspect kept, centred, black bars around it.
// Window: unscaled, centred on the client area (cut at the edges when the area is smaller).
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Rect.h"

TRect ShownRect(bool FullScreen, int32_t ClientWidth, int32_t ClientHeight, int32_t SurfaceWidth,
                int32_t SurfaceHeight);

// A client-area position in drawing-surface pixels; positions outside the shown rectangle
// map outside the surface.
TPoint ClientToSurface(const TRect& Shown, int32_t SurfaceWidth, int32_t SurfaceHeight, int32_t X, int32_t Y);

// The parts of a ClientWidth x ClientHeight area that Shown leaves uncovered (the black
// bars), as at most four rectangles that do not overlap: full-width bands above and below,
// then the sides between them. Returns how many of Bars it filled; none when Shown covers the
// whole area. Painted in every frame, so nothing is allocated.
int32_t BarRects(const TRect& Shown, int32_t ClientWidth, int32_t ClientHeight, std::array<TRect, 4>& Bars);
