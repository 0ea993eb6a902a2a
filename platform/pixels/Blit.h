// Drawing of RGB565 pictures onto RGB565 surfaces: opaque copies, keyed copies through
// runs of non-key pixels prepared once per picture, and the additive blend of the
// crosshair. The picture list (Picture.h) is the user; nothing here checks pixel depths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"

// A horizontal run of pixels that differ from the key: columns Start .. Start + Length - 1
// of row Y.
struct TKeyRun {
  int32_t Y = 0;
  int32_t Start = 0;
  int32_t Length = 0;
  uint32_t Offset = 0;  // where its pixels begin in TKeyRuns::Pixels()
};

// The non-key runs of every row of a 16-bit surface, in ascending order. Keyed drawing
// copies these runs and never looks at a key pixel.
class TKeyRuns {
 public:
  // No run crosses a column that is a multiple of CutWidth (the edges of a pattern grid);
  // CutWidth <= 0 cuts nowhere.
  void Build(const TSurface& Source, uint16_t Key, int32_t CutWidth = 0);
  void Clear();
  std::span<const TKeyRun> Row(int32_t Y) const {
    return {FRuns.data() + FRowStart[static_cast<size_t>(Y)],
            FRowStart[static_cast<size_t>(Y) + 1] - FRowStart[static_cast<size_t>(Y)]};
  }
  // The runs of rows Y0 .. Y1 - 1, one after the other.
  std::span<const TKeyRun> Rows(int32_t Y0, int32_t Y1) const {
    return {FRuns.data() + FRowStart[static_cast<size_t>(Y0)],
            FRowStart[static_cast<size_t>(Y1)] - FRowStart[static_cast<size_t>(Y0)]};
  }
  // The pixels of all runs, one run after the other: keyed drawing reads them from here,
  // a compact copy that the caches hold far better than the picture with its key areas.
  const uint16_t* Pixels() const { return FPixels.data(); }
  // Width of the surface the runs were built from.
  int32_t Width() const { return FWidth; }

 private:
  std::vector<TKeyRun> FRuns;
  std::vector<size_t> FRowStart;  // first run of each row, and one past the last row's
  std::vector<uint16_t> FPixels;
  int32_t FWidth = 0;
};

// The part of a source rectangle that lands on a target when its top-left corner is put
// at (X, Y): source and target corners and the common size.
struct TBlitArea {
  int32_t SrcX = 0;
  int32_t SrcY = 0;
  int32_t DstX = 0;
  int32_t DstY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Clips Source (a rectangle of the source surface) placed at (X, Y) to the target's
// Width x Height. False when nothing is left. Safe for any coordinates, however far out.
bool ClipBlit(const TRect& Source, int64_t X, int64_t Y, int32_t TargetWidth, int32_t TargetHeight,
              TBlitArea& Out);

// Every pixel of the area.
void BlitOpaque(const TSurface& Source, TSurface& Target, const TBlitArea& Area);
// Only the pixels inside Runs, taken from the runs' own copy of them.
void BlitKeyed(const TKeyRuns& Runs, TSurface& Target, const TBlitArea& Area);

// Additive drawing. Each 5- or 6-bit channel is widened to 8 bits by repeating its high
// bits in the low ones (31 -> 255, 63 -> 255, 0 -> 0), becomes
// min(255, dst + src * Alpha div 256), and is narrowed again by dropping the low bits, as
// RGBTo565 does. Alpha >= 255 adds the source unscaled; Alpha <= 0 draws nothing.
// Runs == nullptr draws every pixel of the area; otherwise only the pixels inside Runs.
void BlitAdditive(const TSurface& Source, const TKeyRuns* Runs, TSurface& Target, const TBlitArea& Area,
                  int32_t Alpha);

constexpr uint8_t Widen5(uint32_t V) { return static_cast<uint8_t>((V << 3) | (V >> 2)); }
constexpr uint8_t Widen6(uint32_t V) { return static_cast<uint8_t>((V << 2) | (V >> 4)); }
