// The pixel-exact test of two placed pictures, on which TImageSprite::HitTest rests: the
// pixels of each surface's colour key count as empty.
#pragma once

#include <cstdint>

#include "platform/base/Rect.h"
#include "platform/pixels/Surface.h"

// R becomes its intersection with C; returns whether it is still non-empty.
bool ClipRect(TRect& R, const TRect& C);

// Whether two placed pictures share a pixel that is non-empty in both. S1 and S2 hold the
// patterns P1 and P2; Origin1 and Origin2 are the screen points of the pictures' top-left
// corners. The patterns' rectangles are compared first; without a surface that answer
// stands. Otherwise only the common part is locked and scanned: a failed lock answers
// False, surfaces of different depths answer True. A pattern need not begin at its
// surface's corner: the common part is found relative to each pattern's own corner.
// Two patterns on one surface (two sprites showing the same picture) are read through one
// lock over both regions, each at its real place.
bool PixelHitTest(TSurface* S1, TSurface* S2, const TRect& P1, const TRect& P2, TPoint Origin1,
                  TPoint Origin2);
