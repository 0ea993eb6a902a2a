// Rectangles and positions in display pixels: the overlap rule, and positions made whole
// pixels, with wrapping.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Geometry.h"
#include "platform/base/Rect.h"

namespace {

TEST(Geometry, RectsOverlap) {
  struct Case {
    TRect A, B;
    bool Overlap;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, true},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // touching edges
      {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
      {{5, 5, 5, 5}, {0, 0, 10, 10}, true},     // zero size strictly inside
      {{0, 5, 0, 5}, {0, 0, 10, 10}, false},    // zero size on the left edge
      {{10, 5, 10, 5}, {0, 0, 10, 10}, false},  // zero size on the right edge
      {{5, 5, 5, 5}, {5, 5, 5, 5}, false},
      {{-20, -20, 100, 100}, {0, 0, 1, 1}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectsOverlap(c.A, c.B), c.Overlap) << c.A.Left << "," << c.A.Top << " vs " << c.B.Left;
    EXPECT_EQ(RectsOverlap(c.B, c.A), c.Overlap);
  }
}

TEST(Geometry, PosModAndTruncation) {
  struct Case {
    int32_t A, B, Result;
  } mods[] = {{7, 3, 1}, {-7, 3, 2}, {-3, 3, 0}, {0, 5, 0}, {-1, 850, 849}, {INT32_MIN, -1, 0}};
  for (const Case& c : mods) EXPECT_EQ(PosMod(c.A, c.B), c.Result) << c.A << " mod " << c.B;

  struct Trunc {
    double Value;
    int32_t Result;
  } truncs[] = {
      {-0.5, 0}, {-1.5, -1}, {1.999, 1}, {100.7, 100}, {4294967296.0 + 5, 5}, {-4294967296.0 - 5, -5}};
  for (const Trunc& t : truncs) EXPECT_EQ(TruncPos(t.Value), t.Result) << t.Value;
}

}  // namespace
