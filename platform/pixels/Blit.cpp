/*
 * Copies, keys and adds 16-bit pixels between surfaces. ClipBlit first reduces a placement to a
 * TBlitArea that lies on the target; the three drawing functions trust that area and check no
 * bounds themselves. For keyed pictures, Build turns the rows into runs once, with a packed copy
 * of their pixels, and BlitKeyed then copies from that copy alone. The additive blend takes only
 * positions from the runs and reads the colours from the source surface.
 */
#include "platform/pixels/Blit.h"

#include <algorithm>
#include <array>
#include <cstring>

// Leaves FRowStart empty as well, so Row and Rows have nothing to index until the next Build.
void TKeyRuns::Clear() {
  FRuns.clear();
  FRowStart.clear();
  FPixels.clear();
  FWidth = 0;
}

// With CutWidth 4, a row "key key A B C key" gives two runs: columns 2 to 3, stopped at the limit
// (2 / 4 + 1) * 4 = 4, and column 4 alone. Their offsets are 0 and 2 if this is the first row.
void TKeyRuns::Build(const TSurface& Source, uint16_t Key, int32_t CutWidth) {
  Clear();
  const int32_t width = Source.Width();
  const int32_t height = Source.Height();
  FWidth = width;
  FRowStart.reserve(static_cast<size_t>(height) + 1);
  // Holds height + 1 entries in the end: the runs of row y lie from entry y up to entry y + 1, and
  // a row of nothing but key has two equal ones.
  FRowStart.push_back(0);
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = Source.Row16(y);
    int32_t x = 0;
    while (x < width) {
      while (x < width && row[x] == Key) ++x;
      if (x == width) break;
      const int32_t start = x;
      // A run stops at the key or at the right edge of the pattern it lies in, so that a
      // pattern drawn on its own finds its runs whole.
      const int32_t limit = CutWidth > 0 ? std::min(width, (start / CutWidth + 1) * CutWidth) : width;
      while (x < limit && row[x] != Key) ++x;
      // The offset is the size of FPixels before this run's pixels are appended, so the push must
      // come before the insert.
      FRuns.push_back(TKeyRun{y, start, x - start, static_cast<uint32_t>(FPixels.size())});
      FPixels.insert(FPixels.end(), row + start, row + x);
    }
    FRowStart.push_back(FRuns.size());
  }
}

// What is cut off at the left or top moves the source corner by as much. A source 0 .. 32 wide
// placed at X = -10 on an 800 wide target gives DstX 0, SrcX 10 and Width 22. Out is written only
// when something is left.
bool ClipBlit(const TRect& Source, int64_t X, int64_t Y, int32_t TargetWidth, int32_t TargetHeight,
              TBlitArea& Out) {
  const int64_t w = static_cast<int64_t>(Source.Right) - Source.Left;
  const int64_t h = static_cast<int64_t>(Source.Bottom) - Source.Top;
  if (w <= 0 || h <= 0 || TargetWidth <= 0 || TargetHeight <= 0) return false;
  const int64_t x0 = std::max<int64_t>(X, 0);
  const int64_t y0 = std::max<int64_t>(Y, 0);
  const int64_t x1 = std::min<int64_t>(X + w, TargetWidth);
  const int64_t y1 = std::min<int64_t>(Y + h, TargetHeight);
  if (x0 >= x1 || y0 >= y1) return false;
  Out.DstX = static_cast<int32_t>(x0);
  Out.DstY = static_cast<int32_t>(y0);
  Out.SrcX = static_cast<int32_t>(Source.Left + (x0 - X));
  Out.SrcY = static_cast<int32_t>(Source.Top + (y0 - Y));
  Out.Width = static_cast<int32_t>(x1 - x0);
  Out.Height = static_cast<int32_t>(y1 - y0);
  return true;
}

// Rows are copied with memcpy, so the source and target pixels must not overlap.
void BlitOpaque(const TSurface& Source, TSurface& Target, const TBlitArea& Area) {
  const size_t bytes = static_cast<size_t>(Area.Width) * sizeof(uint16_t);
  for (int32_t j = 0; j < Area.Height; ++j) {
    std::memcpy(Target.Row16(Area.DstY + j) + Area.DstX, Source.Row16(Area.SrcY + j) + Area.SrcX, bytes);
  }
}

namespace {

// The runs of a row that reach into columns X0 .. X1 - 1, the first and last cut to them.
template <typename TVisit>
inline void ForRunsIn(std::span<const TKeyRun> Runs, int32_t X0, int32_t X1, TVisit&& Visit) {
  const TKeyRun* run = Runs.data();
  const TKeyRun* end = run + Runs.size();
  if (X0 > 0) {
    // Runs are in ascending order and do not overlap, so their ends ascend too and a binary search
    // finds the first one that reaches past X0. At X0 = 0 the search is skipped, as no run ends
    // that early.
    run = std::partition_point(run, end, [X0](const TKeyRun& R) { return R.Start + R.Length <= X0; });
  }
  for (; run != end; ++run) {
    int32_t s = run->Start;
    if (s >= X1) break;
    int32_t e = s + run->Length;
    if (s < X0) s = X0;
    if (e > X1) e = X1;
    Visit(s, e);
  }
}

}  // namespace

void BlitKeyed(const TKeyRuns& Runs, TSurface& Target, const TBlitArea& Area) {
  // One pass over the runs of the rows drawn, with no work per row: rows of the game's
  // pictures hold one or two long runs, so anything done per row shows in the time.
  const int32_t x0 = Area.SrcX;
  const int32_t x1 = Area.SrcX + Area.Width;
  const int32_t y0 = Area.SrcY;
  const uint16_t* const pixels = Runs.Pixels();
  const size_t pitch = static_cast<size_t>(Target.Pitch());
  // Where source column x0 of row y0 lands.
  uint8_t* const corner = Target.Bits() + static_cast<size_t>(Area.DstY) * pitch +
                          static_cast<size_t>(Area.DstX) * sizeof(uint16_t);
  const std::span<const TKeyRun> runs = Runs.Rows(y0, y0 + Area.Height);
  const TKeyRun* run = runs.data();
  const TKeyRun* const end = run + runs.size();
  // At full width no run can stick out at the sides, so each is copied whole without the two
  // comparisons.
  if (x0 == 0 && x1 == Runs.Width()) {
    for (; run != end; ++run) {
      std::memcpy(corner + static_cast<size_t>(run->Y - y0) * pitch + static_cast<size_t>(run->Start) * 2,
                  pixels + run->Offset, static_cast<size_t>(run->Length) * 2);
    }
    return;
  }
  for (; run != end; ++run) {
    const int32_t s = std::max(run->Start, x0);
    const int32_t e = std::min(run->Start + run->Length, x1);
    // Not a break: the span goes on with the runs of the following rows, which may lie inside
    // again.
    if (s >= e) continue;
    // A run cut at its left side skips as many stored pixels. With Start 10, Length 8, Offset 100
    // and columns 12 .. 15 wanted, four pixels are read from 102 on and land at the area's left
    // edge.
    std::memcpy(corner + static_cast<size_t>(run->Y - y0) * pitch + static_cast<size_t>(s - x0) * 2,
                pixels + run->Offset + (s - run->Start), static_cast<size_t>(e - s) * 2);
  }
}

// The scaling by Alpha is done once per channel value in two small tables, so a pixel costs only
// lookups, sums and clamps. At Alpha 128 a source channel of 31 adds 255 * 128 / 256 = 127; onto a
// target channel of 16, widened to 132, that makes 259, clamped to 255 and stored as 31.
void BlitAdditive(const TSurface& Source, const TKeyRuns* Runs, TSurface& Target, const TBlitArea& Area,
                  int32_t Alpha) {
  if (Alpha <= 0) return;
  // What a source channel adds, by its 5- or 6-bit value.
  std::array<uint8_t, 32> add5{};
  std::array<uint8_t, 64> add6{};
  for (uint32_t v = 0; v < 32; ++v)
    add5[v] =
        static_cast<uint8_t>(Alpha >= 255 ? Widen5(v) : (Widen5(v) * static_cast<uint32_t>(Alpha)) >> 8);
  for (uint32_t v = 0; v < 64; ++v)
    add6[v] =
        static_cast<uint8_t>(Alpha >= 255 ? Widen6(v) : (Widen6(v) * static_cast<uint32_t>(Alpha)) >> 8);

  const auto blend = [&](uint16_t S, uint16_t D) {
    const uint32_t r = std::min<uint32_t>(255, Widen5(D >> 11) + add5[S >> 11]);
    const uint32_t g = std::min<uint32_t>(255, Widen6((D >> 5) & 63) + add6[(S >> 5) & 63]);
    const uint32_t b = std::min<uint32_t>(255, Widen5(D & 31) + add5[S & 31]);
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  };

  const int32_t x0 = Area.SrcX;
  const int32_t x1 = Area.SrcX + Area.Width;
  for (int32_t j = 0; j < Area.Height; ++j) {
    const uint16_t* src = Source.Row16(Area.SrcY + j);
    uint16_t* dst = Target.Row16(Area.DstY + j) + Area.DstX;
    const auto span = [&](int32_t S, int32_t E) {
      // x counts source columns while dst already points at the area's left edge, hence x - x0.
      for (int32_t x = S; x < E; ++x) dst[x - x0] = blend(src[x], dst[x - x0]);
    };
    if (Runs) {
      ForRunsIn(Runs->Row(Area.SrcY + j), x0, x1, span);
    } else {
      span(x0, x1);
    }
  }
}
