// The RGB565 -> XRGB8888 conversion and the sharp bilinear scaler: widening and mixing
// against the rules in platform/pixels/Scaler.h worked out here pixel by pixel, every path against
// the scalar one, and nothing written outside the destination rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/pixels/Scaler.h"

namespace {

// An RGB565 picture with Pitch bytes a row.
struct TSource {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
  std::vector<uint8_t> Bits;

  TSource(int32_t W, int32_t H, int32_t Extra = 0)
      : Width(W), Height(H), Pitch(2 * W + Extra), Bits(static_cast<size_t>(Pitch) * H, 0xEE) {}
  size_t Offset(int32_t X, int32_t Y) const {
    return static_cast<size_t>(Y) * Pitch + 2 * static_cast<size_t>(X);
  }
  uint16_t At(int32_t X, int32_t Y) const {
    uint16_t v;
    std::memcpy(&v, Bits.data() + Offset(X, Y), 2);
    return v;
  }
  void Set(int32_t X, int32_t Y, uint16_t V) { std::memcpy(Bits.data() + Offset(X, Y), &V, 2); }
};

TSource Random(int32_t Width, int32_t Height, int32_t Extra, uint32_t Seed) {
  TSource s(Width, Height, Extra);
  std::mt19937 random(Seed);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) s.Set(x, y, static_cast<uint16_t>(random()));
  return s;
}

// Every RGB565 value once: pixel (x, y) of 256 x 256 is y * 256 + x.
TSource EveryValue() {
  TSource s(256, 256);
  for (int32_t v = 0; v < 65536; ++v) s.Set(v % 256, v / 256, static_cast<uint16_t>(v));
  return s;
}

constexpr uint8_t kSentinel = 0xA5;
constexpr int32_t kMargin = 3;  // pixels of sentinel on every side of the destination

// A Width x Height XRGB8888 rectangle inside a larger buffer of sentinel bytes, the pitch
// longer than the margins need.
struct TTarget {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Pitch = 0;
  std::vector<uint8_t> Bits;

  TTarget(int32_t W, int32_t H)
      : Width(W),
        Height(H),
        Pitch(4 * (W + 2 * kMargin) + 12),
        Bits(static_cast<size_t>(Pitch) * (H + 2 * kMargin), kSentinel) {}
  size_t Offset(int32_t X, int32_t Y) const {
    return static_cast<size_t>(Y + kMargin) * Pitch + 4 * static_cast<size_t>(X + kMargin);
  }
  uint8_t* Origin() { return Bits.data() + Offset(0, 0); }
  uint32_t At(int32_t X, int32_t Y) const {
    uint32_t v;
    std::memcpy(&v, Bits.data() + Offset(X, Y), 4);
    return v;
  }
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x) out.push_back(At(x, y));
    return out;
  }
  // How many bytes outside the rectangle are not the sentinel any more.
  int64_t TouchedOutside() const {
    int64_t touched = 0;
    for (size_t i = 0; i < Bits.size(); ++i) {
      const int64_t row = static_cast<int64_t>(i) / Pitch - kMargin;
      const int64_t column = static_cast<int64_t>(i) % Pitch - 4 * int64_t{kMargin};
      const bool inside = row >= 0 && row < Height && column >= 0 && column < 4 * int64_t{Width};
      if (!inside && Bits[i] != kSentinel) ++touched;
    }
    return touched;
  }
};

TTarget Scaled(const TSource& Src, int32_t DstWidth, int32_t DstHeight, TScalerPath Path) {
  TScaler scaler;
  scaler.Prepare(Src.Width, Src.Height, DstWidth, DstHeight, Path);
  TTarget t(DstWidth, DstHeight);
  scaler.Scale(Src.Bits.data(), Src.Pitch, t.Origin(), t.Pitch);
  return t;
}

// ---- The rules of Scaler.h, written out once more ---------------------------------------

uint32_t Widened(uint16_t P) {
  const uint32_t r5 = P >> 11, g6 = (P >> 5) & 63, b5 = P & 31;
  return ((r5 << 3) | (r5 >> 2)) << 16 | ((g6 << 2) | (g6 >> 4)) << 8 | ((b5 << 3) | (b5 >> 2));
}

uint32_t Mixed(uint32_t A, uint32_t B, int32_t W) {
  uint32_t out = 0;
  for (int32_t shift : {0, 8, 16}) {
    const int32_t a = static_cast<int32_t>(A >> shift & 255), b = static_cast<int32_t>(B >> shift & 255);
    out |= static_cast<uint32_t>((W * a + (256 - W) * b + 128) >> 8) << shift;
  }
  return out;
}

// Destination pixel J of an axis: the source pixel it starts in and that pixel's weight.
struct TSample {
  int32_t Pixel;
  int32_t Weight;
};

TSample Sample(int64_t Src, int64_t Dst, int64_t J) {
  if (Dst < Src) return {static_cast<int32_t>((2 * J + 1) * Src / (2 * Dst)), 256};
  const int64_t i = J * Src / Dst;
  const int64_t covered = std::min((i + 1) * Dst, (J + 1) * Src) - J * Src;
  return {static_cast<int32_t>(i), static_cast<int32_t>((512 * covered + Src) / (2 * Src))};
}

std::vector<uint32_t> Expected(const TSource& Src, int32_t DstWidth, int32_t DstHeight) {
  std::vector<uint32_t> out;
  for (int32_t y = 0; y < DstHeight; ++y) {
    const TSample v = Sample(Src.Height, DstHeight, y);
    for (int32_t x = 0; x < DstWidth; ++x) {
      const TSample h = Sample(Src.Width, DstWidth, x);
      const auto row = [&](int32_t Y) {
        const uint32_t a = Widened(Src.At(h.Pixel, Y));
        return h.Weight == 256 ? a : Mixed(a, Widened(Src.At(h.Pixel + 1, Y)), h.Weight);
      };
      const uint32_t top = row(v.Pixel);
      out.push_back(v.Weight == 256 ? top : Mixed(top, row(v.Pixel + 1), v.Weight));
    }
  }
  return out;
}

std::string Name(TScalerPath Path) { return ScalerPathName(Path); }

// ---- Tests --------------------------------------------------------------------------------

TEST(ScalerTest, WideningIsExactForEveryValueOnEveryPath) {
  const TSource every = EveryValue();
  for (TScalerPath path : AvailableScalerPaths()) {
    TTarget t(256, 256);
    ConvertRGB565ToXRGB8888(every.Bits.data(), every.Pitch, t.Origin(), t.Pitch, 256, 256, path);
    int32_t wrong = 0;
    for (int32_t v = 0; v < 65536; ++v)
      if (t.At(v % 256, v / 256) != Widened(static_cast<uint16_t>(v)) && ++wrong <= 5)
        ADD_FAILURE() << Name(path) << ": 0x" << std::hex << v << " became 0x" << t.At(v % 256, v / 256);
    EXPECT_EQ(wrong, 0) << Name(path);
    EXPECT_EQ(t.TouchedOutside(), 0) << Name(path);
  }
}

// A canvas's bytes: R, G, B in that order, then an opaque alpha; nothing beside the rectangle.
// Rows of 256 pixels, and of 253, which end in pixels the four-at-a-time loop leaves over.
TEST(ScalerTest, RGBAConversionIsTheWideningInACanvassByteOrder) {
  const TSource every = EveryValue();
  for (int32_t width : {256, 253}) {
    TTarget t(width, 256);
    ConvertRGB565ToRGBA8888(every.Bits.data(), every.Pitch, t.Origin(), t.Pitch, width, 256);
    int32_t wrong = 0;
    for (int32_t v = 0; v < 65536; ++v) {
      if (v % 256 >= width) continue;
      const uint32_t xrgb = Widened(static_cast<uint16_t>(v));
      const uint8_t* at = t.Bits.data() + t.Offset(v % 256, v / 256);
      const std::array<uint8_t, 4> want{static_cast<uint8_t>(xrgb >> 16), static_cast<uint8_t>(xrgb >> 8),
                                        static_cast<uint8_t>(xrgb), 255};
      if (!std::equal(want.begin(), want.end(), at) && ++wrong <= 5)
        ADD_FAILURE() << width << " wide: 0x" << std::hex << v << " became " << int{at[0]} << " "
                      << int{at[1]} << " " << int{at[2]} << " " << int{at[3]};
    }
    EXPECT_EQ(wrong, 0) << width << " wide";
    EXPECT_EQ(t.TouchedOutside(), 0) << width << " wide";
  }
}

TEST(ScalerTest, SameSizeIsTheConversion) {
  const TSource src = Random(37, 11, 6, 1);
  for (TScalerPath path : AvailableScalerPaths()) {
    TTarget converted(37, 11);
    ConvertRGB565ToXRGB8888(src.Bits.data(), src.Pitch, converted.Origin(), converted.Pitch, 37, 11, path);
    EXPECT_EQ(Scaled(src, 37, 11, path).Pixels(), converted.Pixels()) << Name(path);
    EXPECT_EQ(converted.Pixels(), Expected(src, 37, 11)) << Name(path);
  }
}

// Whole factors make blocks of one widened colour, for every value on every path (through the
// row scaling, not the plain conversion, wherever the width changes).
TEST(ScalerTest, IntegerFactorsReplicatePixels) {
  const TSource every = EveryValue();
  const struct { int32_t X, Y; } factors[] = {{2, 2}, {3, 1}, {1, 3}, {2, 3}};
  for (TScalerPath path : AvailableScalerPaths())
    for (const auto& f : factors) {
      const TTarget t = Scaled(every, 256 * f.X, 256 * f.Y, path);
      int32_t wrong = 0;
      for (int32_t y = 0; y < t.Height; ++y)
        for (int32_t x = 0; x < t.Width; ++x)
          if (t.At(x, y) != Widened(every.At(x / f.X, y / f.Y))) ++wrong;
      EXPECT_EQ(wrong, 0) << Name(path) << " factor " << f.X << "x" << f.Y;
    }
}

// Small pictures worked out by hand. Red, green, blue and white in RGB565.
constexpr uint16_t kR = 0xF800, kG = 0x07E0, kB = 0x001F, kW = 0xFFFF, kK = 0x0000;

TEST(ScalerTest, HandWorkedMixes) {
  const struct {
    const char* What;
    int32_t SrcWidth, SrcHeight;
    std::vector<uint16_t> Src;
    int32_t DstWidth, DstHeight;
    std::vector<uint32_t> Dst;
  } cases[] = {
      // The middle pixel is half of each: 255 * 128 rounds up to 128.
      {"2x1 to 3x1", 2, 1, {kR, kB}, 3, 1, {0xFF0000, 0x800080, 0x0000FF}},
      {"1x2 to 1x3", 1, 2, {kR, kB}, 1, 3, {0xFF0000, 0x800080, 0x0000FF}},
      // Thirds: pixel 1 starts in source pixel 0 with a third of it (weight 85), pixel 2 in
      // source pixel 1 with two thirds (weight 171): 85 * 255 -> 85, 85 * 255 + 171 * 0 -> 85.
      {"3x1 to 4x1", 3, 1, {kW, kK, kR}, 4, 1, {0xFFFFFF, 0x555555, 0x550000, 0xFF0000}},
      // Along the rows, then down: the centre mixes (128, 128, 0) and (128, 128, 255).
      {"2x2 to 3x3",
       2,
       2,
       {kR, kG, kB, kW},
       3,
       3,
       {0xFF0000, 0x808000, 0x00FF00, 0x800080, 0x808080, 0x80FF80, 0x0000FF, 0x8080FF, 0xFFFFFF}},
      // Shrinking takes the pixel under each centre: 0.5 * 4 / 2 = 1 and 1.5 * 4 / 2 = 3.
      {"4x1 to 2x1", 4, 1, {kR, kG, kB, kW}, 2, 1, {0x00FF00, 0xFFFFFF}},
      // Growing one way and shrinking the other: the columns mix, the rows pick 1 of 0..2.
      {"2x3 to 3x1", 2, 3, {kK, kK, kR, kB, kK, kK}, 3, 1, {0xFF0000, 0x800080, 0x0000FF}},
  };
  for (TScalerPath path : AvailableScalerPaths())
    for (const auto& c : cases) {
      TSource src(c.SrcWidth, c.SrcHeight, 2);
      for (size_t i = 0; i < c.Src.size(); ++i)
        src.Set(static_cast<int32_t>(i) % c.SrcWidth, static_cast<int32_t>(i) / c.SrcWidth, c.Src[i]);
      const TTarget t = Scaled(src, c.DstWidth, c.DstHeight, path);
      EXPECT_EQ(t.Pixels(), c.Dst) << Name(path) << " " << c.What;
      EXPECT_EQ(Expected(src, c.DstWidth, c.DstHeight), c.Dst) << c.What;
      EXPECT_EQ(t.TouchedOutside(), 0) << Name(path) << " " << c.What;
    }
}

// 512 -> 513: destination pixel 1 spans [512, 1024) in units of 1/513 source pixel, 1 of them
// in source pixel 0, which so weighs round(256 * 1 / 512) = round(0.5), up to 1: white over
// black gives (1 * 255 + 128) >> 8 = 1, where rounding down would give 0.
TEST(ScalerTest, WeightsRoundHalvesUp) {
  for (TScalerPath path : AvailableScalerPaths())
    for (bool across : {true, false}) {
      const int32_t w = across ? 512 : 1, h = across ? 1 : 512;
      TSource src(w, h);
      for (int32_t i = 0; i < 512; ++i) src.Set(across ? i : 0, across ? 0 : i, i == 0 ? kW : kK);
      const TTarget t = Scaled(src, across ? 513 : 1, across ? 1 : 513, path);
      const uint32_t second = across ? t.At(1, 0) : t.At(0, 1);
      EXPECT_EQ(second, 0x010101u) << Name(path) << (across ? " across" : " down");
    }
}

TEST(ScalerTest, ShrinkingKeepsAUniformPictureUniform) {
  const struct {
    int32_t SrcWidth, SrcHeight, DstWidth, DstHeight;
  } cases[] = {{800, 600, 640, 480}, {800, 600, 1000, 500}, {800, 600, 700, 900}, {9, 7, 1, 1}};
  for (TScalerPath path : AvailableScalerPaths())
    for (const auto& c : cases) {
      TSource src(c.SrcWidth, c.SrcHeight);
      for (int32_t y = 0; y < c.SrcHeight; ++y)
        for (int32_t x = 0; x < c.SrcWidth; ++x) src.Set(x, y, 0x5AC3);
      const std::vector<uint32_t> pixels = Scaled(src, c.DstWidth, c.DstHeight, path).Pixels();
      EXPECT_EQ(std::count(pixels.begin(), pixels.end(), Widened(0x5AC3)),
                static_cast<int64_t>(pixels.size()))
          << Name(path) << " " << c.DstWidth << "x" << c.DstHeight;
    }
}

TEST(ScalerTest, EmptySizesDrawNothing) {
  const TSource src = Random(4, 4, 0, 2);
  const struct {
    int32_t SrcWidth, SrcHeight, DstWidth, DstHeight;
  } cases[] = {{4, 4, 0, 5}, {4, 4, 5, 0}, {0, 4, 5, 5}, {4, -1, 5, 5}};
  for (const auto& c : cases) {
    TScaler scaler;
    scaler.Prepare(c.SrcWidth, c.SrcHeight, c.DstWidth, c.DstHeight);
    TTarget t(5, 5);
    scaler.Scale(src.Bits.data(), src.Pitch, t.Origin(), t.Pitch);
    EXPECT_EQ(std::count(t.Bits.begin(), t.Bits.end(), kSentinel), static_cast<int64_t>(t.Bits.size()));
  }
}

// A prepared scaler serves picture after picture: nothing of the last one stays behind. Small
// pictures show it best, as their last rows are also their first.
TEST(ScalerTest, OneScalerServesPictureAfterPicture) {
  const struct {
    int32_t SrcWidth, SrcHeight, DstWidth, DstHeight;
  } cases[] = {{3, 2, 7, 5}, {1, 1, 5, 3}, {2, 1, 13, 2}, {16, 2, 17, 3}, {80, 60, 144, 108}, {12, 9, 8, 6}};
  for (const auto& c : cases) {
    std::vector<TScaler> scalers(AvailableScalerPaths().size());
    for (size_t i = 0; i < scalers.size(); ++i)
      scalers[i].Prepare(c.SrcWidth, c.SrcHeight, c.DstWidth, c.DstHeight, AvailableScalerPaths()[i]);
    for (uint32_t seed : {11u, 12u}) {
      const TSource src = Random(c.SrcWidth, c.SrcHeight, 2, seed);
      const std::vector<uint32_t> expected = Expected(src, c.DstWidth, c.DstHeight);
      for (TScaler& scaler : scalers) {
        TTarget t(c.DstWidth, c.DstHeight);
        scaler.Scale(src.Bits.data(), src.Pitch, t.Origin(), t.Pitch);
        EXPECT_EQ(t.Pixels(), expected)
            << Name(scaler.Path()) << " " << c.DstWidth << "x" << c.DstHeight << " seed " << seed;
      }
    }
  }
}

// ---- Every path on random pictures of many sizes ------------------------------------------

struct TSizeCase {
  int32_t SrcWidth, SrcHeight, DstWidth, DstHeight;
  int32_t SrcExtra;  // bytes beyond the row in each source pitch
};

class TScalerSizeTest : public ::testing::TestWithParam<TSizeCase> {};

TEST_P(TScalerSizeTest, EveryPathGivesTheReferencePicture) {
  const TSizeCase c = GetParam();
  const TSource src = Random(c.SrcWidth, c.SrcHeight, c.SrcExtra, 7);
  const TTarget scalar = Scaled(src, c.DstWidth, c.DstHeight, TScalerPath::Scalar);
  EXPECT_EQ(scalar.Pixels(), Expected(src, c.DstWidth, c.DstHeight));
  for (TScalerPath path : AvailableScalerPaths()) {
    const TTarget t = Scaled(src, c.DstWidth, c.DstHeight, path);
    EXPECT_TRUE(t.Bits == scalar.Bits) << Name(path) << " differs from Scalar";
    EXPECT_EQ(t.TouchedOutside(), 0) << Name(path);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TScalerSizeTest,
                         ::testing::Values(
                             // Full screen at 1920 x 1080 and 1280 x 1024, and factor 2.4.
                             TSizeCase{800, 600, 1440, 1080, 0}, TSizeCase{800, 600, 1280, 960, 0},
                             TSizeCase{800, 600, 1920, 1440, 0},
                             // One pixel more each way: nearly every column and row mixes.
                             TSizeCase{800, 600, 801, 601, 2},
                             // Only one axis changes.
                             TSizeCase{800, 600, 1600, 600, 0}, TSizeCase{800, 600, 800, 1080, 0},
                             // Shrinking, and growing one way while shrinking the other.
                             TSizeCase{800, 600, 640, 480, 0}, TSizeCase{800, 600, 1000, 500, 4},
                             // Small and odd: rows shorter than one SIMD step, last columns alone, padding.
                             TSizeCase{3, 2, 7, 5, 2}, TSizeCase{1, 1, 5, 3, 0}, TSizeCase{2, 1, 13, 2, 0},
                             TSizeCase{7, 3, 20, 6, 6}, TSizeCase{8, 8, 9, 9, 0}, TSizeCase{8, 3, 21, 4, 0},
                             TSizeCase{9, 5, 31, 17, 10}, TSizeCase{16, 2, 17, 3, 2},
                             // Pitches well beyond the rows.
                             TSizeCase{61, 40, 150, 97, 38}),
                         [](const ::testing::TestParamInfo<TSizeCase>& Info) {
                           const TSizeCase& c = Info.param;
                           return std::to_string(c.SrcWidth) + "x" + std::to_string(c.SrcHeight) + "_to_" +
                                  std::to_string(c.DstWidth) + "x" + std::to_string(c.DstHeight) + "_extra" +
                                  std::to_string(c.SrcExtra);
                         });

}  // namespace
