// The drawing surface (RGB565) made into a 32-bit XRGB8888 picture (0x00RRGGBB in each
// native uint32, the window surface's format), 1:1 or scaled, without SDL. Pitches are in
// bytes and may be larger than a row.
//
// Widening repeats a channel's top bits in its low ones: r8 = r5 << 3 | r5 >> 2,
// g8 = g6 << 2 | g6 >> 4, b8 = b5 << 3 | b5 >> 2, top byte 0, as the additive blend widens
// (Blit.h). SDL's own converter is off by one here and there: it takes c * 255 / 31 rounded
// down for 5 bits and lets green reach only 254 (SDL 2.26).
//
// Scaling is "sharp bilinear": each source pixel is a solid block of destination pixels, and
// only a destination pixel that straddles the edge between two source pixels mixes them, by how
// much of it each covers. Per axis, with Src source and Dst destination pixels, destination
// pixel j spans [j * Src, (j + 1) * Src) in units of 1 / Dst source pixel; it starts in source
// pixel i, which covers c of those units, and i weighs w = round(256 * c / Src), halves up,
// its neighbour i + 1 the rest. A channel is mixed as (w * a + (256 - w) * b + 128) >> 8, first
// along the row from the widened source pixels, then down the column from those results.
// Dst == Src is thus the plain conversion, an integer factor pure replication. An axis that
// shrinks takes the source pixel under each destination pixel's centre, unmixed.
//
// Every path gives the same bytes; BestScalerPath is the fastest this processor has.
#pragma once

#include <cstdint>
#include <vector>

enum class TScalerPath { Scalar, SSE2, AVX2 };

// The paths this processor can run, Scalar first; BestScalerPath is the last of them.
std::vector<TScalerPath> AvailableScalerPaths();
TScalerPath BestScalerPath();
const char* ScalerPathName(TScalerPath Path);

// Width x Height pixels from Src to Dst, 1:1. Path must be one of AvailableScalerPaths.
void ConvertRGB565ToXRGB8888(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch,
                             int32_t Width, int32_t Height, TScalerPath Path = BestScalerPath());

// Width x Height pixels from Src to Dst, 1:1, as the bytes R, G, B, 255 of each pixel (a
// canvas's ImageData in a browser), widened as above. One path: what is quickest everywhere.
void ConvertRGB565ToRGBA8888(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch,
                             int32_t Width, int32_t Height);

// Scales whole pictures of one size to another. Prepare works out the weights once per pair of
// sizes (call it at a change of mode or size); Scale then allocates nothing. Scale keeps
// scaled rows in the object, so one object serves one Scale at a time, and it reads back rows
// it has written to Dst: Dst must be ordinary memory (not write-combined video memory) and
// must not overlap Src.
class TScaler {
 public:
  // A size of zero or less in any direction makes Scale draw nothing. Path must be one of
  // AvailableScalerPaths.
  void Prepare(int32_t SrcWidth, int32_t SrcHeight, int32_t DstWidth, int32_t DstHeight,
               TScalerPath Path = BestScalerPath());
  // Writes exactly DstWidth x DstHeight pixels at Dst (the destination rectangle's top-left
  // pixel) from a SrcWidth x SrcHeight RGB565 picture at Src.
  void Scale(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch);

  int32_t SrcWidth() const { return FSrcWidth; }
  int32_t SrcHeight() const { return FSrcHeight; }
  int32_t DstWidth() const { return FDstWidth; }
  int32_t DstHeight() const { return FDstHeight; }
  TScalerPath Path() const { return FPath; }

 private:
  // A destination column or row: source pixel Near weighs Weight / 256, Far the rest. Far is
  // Near's next one, or Near itself when Weight is 256.
  struct TTap {
    int32_t Near = 0;
    int32_t Far = 0;
    int32_t Weight = 256;
  };

  const uint8_t* ScaledRow(const uint8_t* Src, int32_t SrcPitch, int32_t Y, uint8_t* Dst, int32_t DstPitch);
  void ScaleRow(const uint8_t* SrcRow, uint8_t* Out);

  int32_t FSrcWidth = 0;
  int32_t FSrcHeight = 0;
  int32_t FDstWidth = 0;
  int32_t FDstHeight = 0;
  TScalerPath FPath = TScalerPath::Scalar;
  bool FSameSize = false;    // Scale is the conversion
  bool FSameWidth = false;   // a row is scaled by converting it
  int32_t FBufferWidth = 0;  // DstWidth rounded up to whole groups of 8 columns
  std::vector<TTap> FColumns;
  std::vector<TTap> FRows;
  // Per source row, the first destination row that is that row alone, or -1. A source row is
  // scaled straight into that destination row, which the rows after it then copy or mix.
  std::vector<int32_t> FHomeRow;
  // SSE2, and AVX2 where its windows do not fit: per column (FBufferWidth of them) the byte
  // offset of the source pixel P whose 32 bits (P and P + 1) hold both pixels it mixes, and
  // their weights, P's in the low half.
  std::vector<int32_t> FPairOffset;
  std::vector<uint32_t> FPairWeights;
  // AVX2: the source row is widened into FWideRow first. Per group of 8 columns, the first of
  // the 8 widened pixels one load fetches; per column, where its Near and Far pixels are in
  // that window, and Far's weight as a multiplier for mulhrs, (256 - Weight) << 7, twice.
  std::vector<int32_t> FGroupBase;
  std::vector<int32_t> FNearIndex;
  std::vector<int32_t> FFarIndex;
  std::vector<uint32_t> FFarWeights;
  std::vector<uint32_t> FWideRow;
  // Scaled source rows without a home row of their own, row Y in slot Y & 1.
  std::vector<uint32_t> FRowBuffer;
  // What the Scale under way has made: the source row in each slot, and the last source row
  // scaled into its home row (they are made in ascending order).
  int32_t FBufferRow[2] = {-1, -1};
  int32_t FHomed = -1;
};
