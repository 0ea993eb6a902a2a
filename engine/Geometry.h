// Rectangles and positions in display pixels: when two rectangles overlap (drawing and the
// collision walks), and how a sprite's position becomes whole pixels, wrapped or not.
#pragma once

#include <cstdint>

#include "platform/base/Rect.h"

// True when the rectangles share at least one pixel; touching edges do not overlap, and a
// rectangle of zero width or height overlaps another only when it lies strictly inside it.
inline bool RectsOverlap(const TRect& A, const TRect& B) {
  // All four compared without branching: in a collision walk over scattered sprites the
  // answers follow no pattern a branch predictor could learn.
  return (A.Left < B.Right) & (A.Right > B.Left) & (A.Top < B.Bottom) & (A.Bottom > B.Top);
}
// A mod B with the result in 0 .. B - 1 for B > 0, also for negative A. B must not be 0.
int32_t PosMod(int32_t A, int32_t B);
// A position in display pixels as an integer, truncated toward zero; positions beyond the
// 32-bit range keep the low 32 bits of the truncated value (TruncPosWrapped does that part;
// it gives the same answer for every value).
int32_t TruncPosWrapped(double Value);
inline int32_t TruncPos(double Value) {
  // Every sprite's bounds come through here in every collision walk: positions that fit are
  // truncated at once, inline; only far-off ones take the wrapping path.
  if (Value > -2147483649.0 && Value < 2147483648.0) return static_cast<int32_t>(Value);
  return TruncPosWrapped(Value);
}
