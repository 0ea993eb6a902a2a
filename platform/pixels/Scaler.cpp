#include "platform/pixels/Scaler.h"

#include <algorithm>
#include <cstring>

#include "platform/pixels/Blit.h"

#if defined(__x86_64__) || defined(__i386__)
#define SNEZHKI_X86 1
#include <immintrin.h>
#define SNEZHKI_AVX2 __attribute__((target("avx2")))
#endif

namespace {

// ---- Scalar: the reference every other path must equal ----------------------------------

uint32_t Load16(const uint8_t* P) {
  uint16_t v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

void Store32(uint8_t* P, uint32_t V) { std::memcpy(P, &V, sizeof V); }

// The widening of the additive blend (Blit.h), so that both agree on what a colour is.
uint32_t Widen(uint32_t P) {
  return static_cast<uint32_t>(Widen5(P >> 11)) << 16 | static_cast<uint32_t>(Widen6((P >> 5) & 0x3F)) << 8 |
         Widen5(P & 0x1F);
}

// Each byte of A weighs W / 256 against the same byte of B; W is 0..256.
uint32_t Mix(uint32_t A, uint32_t B, uint32_t W) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (A >> shift) & 0xFF;
    const uint32_t b = (B >> shift) & 0xFF;
    out |= ((W * a + (256 - W) * b + 128) >> 8) << shift;
  }
  return out;
}

void ConvertRowScalar(const uint8_t* Src, uint8_t* Dst, ptrdiff_t From, ptrdiff_t Width) {
  for (ptrdiff_t x = From; x < Width; ++x) Store32(Dst + 4 * x, Widen(Load16(Src + 2 * x)));
}

uint32_t Load32(const uint8_t* P) {
  uint32_t v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

void BlendRowScalar(const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst, ptrdiff_t From,
                    ptrdiff_t Width) {
  for (ptrdiff_t x = From; x < Width; ++x)
    Store32(Dst + 4 * x, Mix(Load32(Top + 4 * x), Load32(Bottom + 4 * x), static_cast<uint32_t>(Weight)));
}

// What a path does, kernel by kernel: a row converted; two rows mixed down the column; a row
// scaled from pixel pairs (the tables FPairOffset, FPairWeights) and from windows of 8 widened
// pixels (FGroupBase, FNearIndex, FFarIndex, FFarWeights), where the path has them (else
// null); and whether this processor runs it.
struct TPathKernels {
  TScalerPath Path;
  bool (*Runs)();
  void (*ConvertRow)(const uint8_t* Src, uint8_t* Dst, ptrdiff_t Width);
  void (*BlendRow)(const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst, ptrdiff_t Width);
  void (*ScaleRowByPairs)(const uint8_t* Src, const int32_t* Offset, const uint32_t* Weights, uint8_t* Out,
                          ptrdiff_t Width);
  void (*ScaleRowByWindows)(const uint32_t* Wide, const int32_t* Base, const int32_t* Near,
                            const int32_t* Far, const uint32_t* FarWeights, uint8_t* Out, ptrdiff_t Width);
};

constexpr TPathKernels kScalarKernels{
    TScalerPath::Scalar,
    [] { return true; },
    [](const uint8_t* Src, uint8_t* Dst, ptrdiff_t Width) { ConvertRowScalar(Src, Dst, 0, Width); },
    [](const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst, ptrdiff_t Width) {
      BlendRowScalar(Top, Bottom, Weight, Dst, 0, Width);
    },
    nullptr,
    nullptr,
};

// The x86 paths, and the table of every path this build has (kPaths), behind one guard.
#ifdef SNEZHKI_X86

// ---- SSE2 ------------------------------------------------------------------------------
// Channels are widened in 16-bit lanes by one high multiply each: with the channel moved to
// the top of its lane, (c << 11) * 264 >> 16 is c << 3 | c >> 2 for 5 bits, and
// (g << 5) * 8320 >> 16 is g << 2 | g >> 4 for 6 bits.

__m128i WidenedR(__m128i V) {
  return _mm_mulhi_epu16(_mm_and_si128(V, _mm_set1_epi16(-2048)), _mm_set1_epi16(264));
}
__m128i WidenedG(__m128i V) {
  return _mm_mulhi_epu16(_mm_and_si128(V, _mm_set1_epi16(0x07E0)), _mm_set1_epi16(8320));
}
__m128i WidenedB(__m128i V) { return _mm_mulhi_epu16(_mm_slli_epi16(V, 11), _mm_set1_epi16(264)); }

// Eight RGB565 pixels to eight XRGB8888 ones.
void ConvertRowSSE2(const uint8_t* Src, uint8_t* Dst, ptrdiff_t Width) {
  ptrdiff_t x = 0;
  for (; x + 8 <= Width; x += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + 2 * x));
    const __m128i gb = _mm_or_si128(_mm_slli_epi16(WidenedG(v), 8), WidenedB(v));
    const __m128i r = WidenedR(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + 4 * x), _mm_unpacklo_epi16(gb, r));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + 4 * x + 16), _mm_unpackhi_epi16(gb, r));
  }
  ConvertRowScalar(Src, Dst, x, Width);
}

// Four columns: each 32-bit lane of Pairs holds two RGB565 pixels, of Weights their weights
// (w, 256 - w) in the same order. The two products of a channel add up in one madd.
__m128i MixPairsSSE2(__m128i Pairs, __m128i Weights) {
  const __m128i r = _mm_madd_epi16(WidenedR(Pairs), Weights);
  const __m128i g = _mm_madd_epi16(WidenedG(Pairs), Weights);
  const __m128i b = _mm_madd_epi16(WidenedB(Pairs), Weights);
  // r and b sums stay below 65536 with the rounding added, so both round in one 32-bit lane.
  __m128i rb = _mm_or_si128(_mm_slli_epi32(r, 16), b);
  rb = _mm_and_si128(_mm_srli_epi32(_mm_add_epi32(rb, _mm_set1_epi32(0x00800080)), 8),
                     _mm_set1_epi32(0x00FF00FF));
  const __m128i gg = _mm_and_si128(_mm_add_epi32(g, _mm_set1_epi32(0x80)), _mm_set1_epi32(0xFF00));
  return _mm_or_si128(rb, gg);
}

// SSE2 has no byte shuffle, so each column's pixel pair is one 32-bit load, at the byte
// Offset of the column. The tables run on
// to whole groups of 8 columns, so the last group is made whole and cut when stored.
__m128i ScaledGroupSSE2(const uint8_t* Src, const int32_t* Offset, const uint32_t* Weights) {
  const __m128i pairs = _mm_set_epi32(
      static_cast<int32_t>(Load32(Src + Offset[3])), static_cast<int32_t>(Load32(Src + Offset[2])),
      static_cast<int32_t>(Load32(Src + Offset[1])), static_cast<int32_t>(Load32(Src + Offset[0])));
  return MixPairsSSE2(pairs, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Weights)));
}

void ScaleRowSSE2(const uint8_t* Src, const int32_t* Offset, const uint32_t* Weights, uint8_t* Out,
                  ptrdiff_t Width) {
  ptrdiff_t x = 0;
  for (; x + 4 <= Width; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 4 * x), ScaledGroupSSE2(Src, Offset + x, Weights + x));
  if (x < Width) {
    uint8_t last[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last), ScaledGroupSSE2(Src, Offset + x, Weights + x));
    std::memcpy(Out + 4 * x, last, 4 * static_cast<size_t>(Width - x));
  }
}

// (w * t + (256 - w) * b + 128) >> 8 in 16-bit lanes: no sum exceeds 65408.
__m128i BlendHalfSSE2(__m128i T, __m128i B, __m128i WT, __m128i WB) {
  const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(T, WT), _mm_mullo_epi16(B, WB));
  return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

void BlendRowSSE2(const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst, ptrdiff_t Width) {
  const __m128i wt = _mm_set1_epi16(static_cast<int16_t>(Weight));
  const __m128i wb = _mm_set1_epi16(static_cast<int16_t>(256 - Weight));
  const __m128i zero = _mm_setzero_si128();
  ptrdiff_t x = 0;
  for (; x + 4 <= Width; x += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Top + 4 * x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Bottom + 4 * x));
    const __m128i lo = BlendHalfSSE2(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero), wt, wb);
    const __m128i hi = BlendHalfSSE2(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero), wt, wb);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + 4 * x), _mm_packus_epi16(lo, hi));
  }
  BlendRowScalar(Top, Bottom, Weight, Dst, x, Width);
}

// ---- AVX2 ------------------------------------------------------------------------------

SNEZHKI_AVX2 __m256i WidenedR(__m256i V) {
  return _mm256_mulhi_epu16(_mm256_and_si256(V, _mm256_set1_epi16(-2048)), _mm256_set1_epi16(264));
}
SNEZHKI_AVX2 __m256i WidenedG(__m256i V) {
  return _mm256_mulhi_epu16(_mm256_and_si256(V, _mm256_set1_epi16(0x07E0)), _mm256_set1_epi16(8320));
}
SNEZHKI_AVX2 __m256i WidenedB(__m256i V) {
  return _mm256_mulhi_epu16(_mm256_slli_epi16(V, 11), _mm256_set1_epi16(264));
}

SNEZHKI_AVX2 void ConvertRowAVX2(const uint8_t* Src, uint8_t* Dst, ptrdiff_t Width) {
  ptrdiff_t x = 0;
  for (; x + 16 <= Width; x += 16) {
    // The unpacks work within 128-bit lanes, so pixels 8-11 go to the low lane and 4-7 to the
    // high one first: the low halves then unpack to pixels 0-7, the high halves to 8-15.
    const __m256i v =
        _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + 2 * x)), 0xD8);
    const __m256i gb = _mm256_or_si256(_mm256_slli_epi16(WidenedG(v), 8), WidenedB(v));
    const __m256i r = WidenedR(v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + 4 * x), _mm256_unpacklo_epi16(gb, r));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + 4 * x + 32), _mm256_unpackhi_epi16(gb, r));
  }
  ConvertRowScalar(Src, Dst, x, Width);
}

// Near + (((Far - Near) * (256 - w) + 128) >> 8) per channel, which is the mix of the scalar
// path: mulhrs by FarWeight = (256 - w) << 7 rounds exactly so, and 256 - w stays below 256.
// Blue and red are mixed in the low bytes of 16-bit lanes, green (and the zero top byte) in
// the high ones.
SNEZHKI_AVX2 __m256i MixAVX2(__m256i Near, __m256i Far, __m256i FarWeight) {
  const __m256i low = _mm256_set1_epi16(0x00FF);
  const __m256i nbr = _mm256_and_si256(Near, low);
  const __m256i ng = _mm256_srli_epi16(Near, 8);
  const __m256i br = _mm256_add_epi16(
      nbr, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_and_si256(Far, low), nbr), FarWeight));
  const __m256i g =
      _mm256_add_epi16(ng, _mm256_mulhrs_epi16(_mm256_sub_epi16(_mm256_srli_epi16(Far, 8), ng), FarWeight));
  return _mm256_or_si256(br, _mm256_slli_epi16(g, 8));
}

// Eight columns from the widened row: one load of 8 pixels, each column's Near and Far picked
// from them, then mixed.
SNEZHKI_AVX2 __m256i ScaledGroupAVX2(const uint32_t* Wide, int32_t Base, const int32_t* Near,
                                     const int32_t* Far, const uint32_t* FarWeights) {
  const __m256i window = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Wide + Base));
  const __m256i n =
      _mm256_permutevar8x32_epi32(window, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Near)));
  const __m256i f =
      _mm256_permutevar8x32_epi32(window, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Far)));
  return MixAVX2(n, f, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(FarWeights)));
}

SNEZHKI_AVX2 void ScaleRowAVX2(const uint32_t* Wide, const int32_t* Base, const int32_t* Near,
                               const int32_t* Far, const uint32_t* FarWeights, uint8_t* Out,
                               ptrdiff_t Width) {
  ptrdiff_t x = 0;
  for (; x + 8 <= Width; x += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + 4 * x),
                        ScaledGroupAVX2(Wide, Base[x / 8], Near + x, Far + x, FarWeights + x));
  if (x < Width) {
    uint8_t last[32];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(last),
                        ScaledGroupAVX2(Wide, Base[x / 8], Near + x, Far + x, FarWeights + x));
    std::memcpy(Out + 4 * x, last, 4 * static_cast<size_t>(Width - x));
  }
}

// Down the column the same way, the top row near, the bottom one far.
SNEZHKI_AVX2 void BlendRowAVX2(const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst,
                               ptrdiff_t Width) {
  const __m256i wb = _mm256_set1_epi16(static_cast<int16_t>((256 - Weight) << 7));
  ptrdiff_t x = 0;
  for (; x + 8 <= Width; x += 8) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Top + 4 * x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Bottom + 4 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(Dst + 4 * x), MixAVX2(t, b, wb));
  }
  BlendRowScalar(Top, Bottom, Weight, Dst, x, Width);
}

bool HasAVX2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

bool Always() { return true; }

// The paths of an x86 processor, Scalar first and the fastest last.
constexpr TPathKernels kPaths[] = {
    kScalarKernels,
    {TScalerPath::SSE2, Always, ConvertRowSSE2, BlendRowSSE2, ScaleRowSSE2, nullptr},
    {TScalerPath::AVX2, HasAVX2, ConvertRowAVX2, BlendRowAVX2, ScaleRowSSE2, ScaleRowAVX2},
};

#else

constexpr TPathKernels kPaths[] = {kScalarKernels};

#endif  // SNEZHKI_X86

// The kernels of a path; Scalar's for a path this processor has not.
const TPathKernels& KernelsOf(TScalerPath Path) {
  for (const TPathKernels& kernels : kPaths) {
    if (kernels.Path == Path) return kernels;
  }
  return kPaths[0];
}

void ConvertRow(const uint8_t* Src, uint8_t* Dst, int32_t Width, TScalerPath Path) {
  KernelsOf(Path).ConvertRow(Src, Dst, Width);
}

void BlendRow(const uint8_t* Top, const uint8_t* Bottom, int32_t Weight, uint8_t* Dst, int32_t Width,
              TScalerPath Path) {
  KernelsOf(Path).BlendRow(Top, Bottom, Weight, Dst, Width);
}

// One axis: Src source pixels onto Dst destination pixels (both positive).
template <typename TTap>
std::vector<TTap> AxisTaps(int64_t Src, int64_t Dst) {
  std::vector<TTap> taps(static_cast<size_t>(Dst));
  for (int64_t j = 0; j < Dst; ++j) {
    TTap& tap = taps[static_cast<size_t>(j)];
    if (Dst < Src) {
      // Shrinking: the source pixel under the centre, (j + 1/2) * Src / Dst.
      tap.Near = tap.Far = static_cast<int32_t>((2 * j + 1) * Src / (2 * Dst));
      tap.Weight = 256;
      continue;
    }
    // In units of 1 / Dst source pixel the destination pixel spans [j * Src, (j + 1) * Src),
    // source pixel i spans [i * Dst, (i + 1) * Dst).
    const int64_t start = j * Src;
    const int64_t near = start / Dst;
    const int64_t covered = std::min((near + 1) * Dst, start + Src) - start;
    const int64_t weight = (512 * covered + Src) / (2 * Src);  // round(256 * covered / Src), halves up
    tap.Near = static_cast<int32_t>(near);
    tap.Far = static_cast<int32_t>(near + 1);
    tap.Weight = static_cast<int32_t>(weight);
    // Normalised so that only a true mix has two pixels; the results stay the same.
    if (weight == 256) tap.Far = tap.Near;
    if (weight == 0) {
      tap.Near = tap.Far;
      tap.Weight = 256;
    }
  }
  return taps;
}

}  // namespace

std::vector<TScalerPath> AvailableScalerPaths() {
  std::vector<TScalerPath> paths;
  for (const TPathKernels& kernels : kPaths) {
    if (kernels.Runs()) paths.push_back(kernels.Path);
  }
  return paths;
}

TScalerPath BestScalerPath() {
  static const TScalerPath best = AvailableScalerPaths().back();
  return best;
}

const char* ScalerPathName(TScalerPath Path) {
  switch (Path) {
    case TScalerPath::Scalar:
      return "Scalar";
    case TScalerPath::SSE2:
      return "SSE2";
    case TScalerPath::AVX2:
      return "AVX2";
  }
  return "?";
}

void ConvertRGB565ToXRGB8888(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch,
                             int32_t Width, int32_t Height, TScalerPath Path) {
  if (Width <= 0) return;
  for (int32_t y = 0; y < Height; ++y)
    ConvertRow(Src + static_cast<ptrdiff_t>(y) * SrcPitch, Dst + static_cast<ptrdiff_t>(y) * DstPitch, Width,
               Path);
}

namespace {

// Every RGB565 pixel's RGBA bytes, looked up whole: in WebAssembly, where this serves, that is
// a third quicker than working the channels out or looking each byte's part up in a table of
// 256 (256 KiB, made on the first use).
const std::vector<uint32_t>& RGBAOfEveryPixel() {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> all(65536);
    for (uint32_t v = 0; v < 65536; ++v) {
      all[v] = Widen5(v >> 11) | static_cast<uint32_t>(Widen6((v >> 5) & 0x3F)) << 8 |
               static_cast<uint32_t>(Widen5(v & 0x1F)) << 16 | 0xFF000000u;
    }
    return all;
  }();
  return table;
}

}  // namespace

void ConvertRGB565ToRGBA8888(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch,
                             int32_t Width, int32_t Height) {
  const uint32_t* rgba = RGBAOfEveryPixel().data();
  for (int32_t y = 0; y < Height; ++y) {
    const uint8_t* in = Src + static_cast<ptrdiff_t>(y) * SrcPitch;
    uint8_t* out = Dst + static_cast<ptrdiff_t>(y) * DstPitch;
    // Little-endian on every system the game builds for: R is the low byte, and of four pixels
    // read as one 64-bit word the first is the lowest (four at a time is a quarter quicker).
    ptrdiff_t x = 0;
    for (; x + 4 <= Width; x += 4) {
      uint64_t four;
      std::memcpy(&four, in + 2 * x, sizeof four);
      const uint64_t first = rgba[four & 0xFFFF] | static_cast<uint64_t>(rgba[(four >> 16) & 0xFFFF]) << 32;
      const uint64_t second = rgba[(four >> 32) & 0xFFFF] | static_cast<uint64_t>(rgba[four >> 48]) << 32;
      std::memcpy(out + 4 * x, &first, sizeof first);
      std::memcpy(out + 4 * x + 8, &second, sizeof second);
    }
    for (; x < Width; ++x) Store32(out + 4 * x, rgba[Load16(in + 2 * x)]);
  }
}

void TScaler::Prepare(int32_t SrcWidth, int32_t SrcHeight, int32_t DstWidth, int32_t DstHeight,
                      TScalerPath Path) {
  const bool empty = SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0;
  FSrcWidth = empty ? 0 : SrcWidth;
  FSrcHeight = empty ? 0 : SrcHeight;
  FDstWidth = empty ? 0 : DstWidth;
  FDstHeight = empty ? 0 : DstHeight;
  FPath = Path;
  FSameSize = FSrcWidth == FDstWidth && FSrcHeight == FDstHeight;
  FSameWidth = FSrcWidth == FDstWidth;
  FColumns.clear();
  FRows.clear();
  FHomeRow.clear();
  FPairOffset.clear();
  FPairWeights.clear();
  FGroupBase.clear();
  FNearIndex.clear();
  FFarIndex.clear();
  FFarWeights.clear();
  FWideRow.clear();
  FRowBuffer.clear();
  FBufferWidth = 0;
  if (empty || FSameSize) return;

  FColumns = AxisTaps<TTap>(FSrcWidth, FDstWidth);
  FRows = AxisTaps<TTap>(FSrcHeight, FDstHeight);
  FHomeRow.assign(static_cast<size_t>(FSrcHeight), -1);
  for (int32_t y = FDstHeight - 1; y >= 0; --y) {
    const TTap& tap = FRows[static_cast<size_t>(y)];
    if (tap.Far == tap.Near) FHomeRow[static_cast<size_t>(tap.Near)] = y;
  }
  FBufferWidth = (FDstWidth + 7) / 8 * 8;
  FRowBuffer.assign(2 * static_cast<size_t>(FBufferWidth), 0);

  // The SIMD paths read two neighbouring pixels in one go, so they need two of them.
  const TPathKernels& kernels = KernelsOf(Path);
  if (kernels.ScaleRowByPairs == nullptr || FSameWidth || FSrcWidth < 2) return;
  // The padding columns repeat the last one.
  const auto column = [this](int32_t X) -> const TTap& {
    return FColumns[static_cast<size_t>(std::min(X, FDstWidth - 1))];
  };
  FPairOffset.resize(static_cast<size_t>(FBufferWidth));
  FPairWeights.resize(static_cast<size_t>(FBufferWidth));
  for (int32_t x = 0; x < FBufferWidth; ++x) {
    const TTap& tap = column(x);
    uint32_t lowWeight = static_cast<uint32_t>(tap.Weight);
    int32_t pixel = tap.Near;
    if (tap.Far == tap.Near && pixel + 1 == FSrcWidth) {
      // The last pixel alone: read it as the high half, so that nothing past the row is read.
      pixel -= 1;
      lowWeight = 0;
    }
    FPairOffset[static_cast<size_t>(x)] = 2 * pixel;
    FPairWeights[static_cast<size_t>(x)] = lowWeight | (256 - lowWeight) << 16;
  }

  // AVX2's windows: 8 columns must find their pixels among 8 neighbouring source pixels,
  // which holds for rows that grow by 8/7 or more. Other rows take the SSE2 way.
  if (kernels.ScaleRowByWindows == nullptr || FSrcWidth < 8) return;
  std::vector<int32_t> base(static_cast<size_t>(FBufferWidth / 8));
  std::vector<int32_t> nearIndex(static_cast<size_t>(FBufferWidth));
  std::vector<int32_t> farIndex(static_cast<size_t>(FBufferWidth));
  for (int32_t g = 0; g < FBufferWidth / 8; ++g) {
    base[static_cast<size_t>(g)] = std::min(column(8 * g).Near, FSrcWidth - 8);
    for (int32_t x = 8 * g; x < 8 * g + 8; ++x) {
      const int32_t n = column(x).Near - base[static_cast<size_t>(g)];
      const int32_t f = column(x).Far - base[static_cast<size_t>(g)];
      if (n < 0 || f > 7) return;
      nearIndex[static_cast<size_t>(x)] = n;
      farIndex[static_cast<size_t>(x)] = f;
    }
  }
  FGroupBase = std::move(base);
  FNearIndex = std::move(nearIndex);
  FFarIndex = std::move(farIndex);
  FFarWeights.resize(static_cast<size_t>(FBufferWidth));
  for (int32_t x = 0; x < FBufferWidth; ++x) {
    const auto multiplier = static_cast<uint32_t>(256 - column(x).Weight) << 7;
    FFarWeights[static_cast<size_t>(x)] = multiplier | multiplier << 16;
  }
  FWideRow.assign(static_cast<size_t>(FSrcWidth), 0);
}

void TScaler::ScaleRow(const uint8_t* SrcRow, uint8_t* Out) {
  if (FSameWidth) {
    ConvertRow(SrcRow, Out, FDstWidth, FPath);
    return;
  }
  // The tables are made only for a path that has the kernel (Prepare).
  const TPathKernels& kernels = KernelsOf(FPath);
  if (!FGroupBase.empty()) {
    kernels.ConvertRow(SrcRow, reinterpret_cast<uint8_t*>(FWideRow.data()), FSrcWidth);
    kernels.ScaleRowByWindows(FWideRow.data(), FGroupBase.data(), FNearIndex.data(), FFarIndex.data(),
                              FFarWeights.data(), Out, FDstWidth);
    return;
  }
  if (!FPairOffset.empty()) {
    kernels.ScaleRowByPairs(SrcRow, FPairOffset.data(), FPairWeights.data(), Out, FDstWidth);
    return;
  }
  for (ptrdiff_t x = 0; x < FDstWidth; ++x) {
    const TTap& tap = FColumns[static_cast<size_t>(x)];
    const uint32_t near = Widen(Load16(SrcRow + 2 * static_cast<ptrdiff_t>(tap.Near)));
    const uint32_t far = Widen(Load16(SrcRow + 2 * static_cast<ptrdiff_t>(tap.Far)));
    Store32(Out + 4 * x, Mix(near, far, static_cast<uint32_t>(tap.Weight)));
  }
}

const uint8_t* TScaler::ScaledRow(const uint8_t* Src, int32_t SrcPitch, int32_t Y, uint8_t* Dst,
                                  int32_t DstPitch) {
  const uint8_t* srcRow = Src + static_cast<ptrdiff_t>(Y) * SrcPitch;
  const int32_t home = FHomeRow[static_cast<size_t>(Y)];
  if (home >= 0) {
    uint8_t* row = Dst + static_cast<ptrdiff_t>(home) * DstPitch;
    if (Y > FHomed) {
      ScaleRow(srcRow, row);
      FHomed = Y;
    }
    return row;
  }
  const int32_t slot = Y & 1;
  uint32_t* row = FRowBuffer.data() + static_cast<size_t>(slot) * FBufferWidth;
  if (FBufferRow[slot] != Y) {
    ScaleRow(srcRow, reinterpret_cast<uint8_t*>(row));
    FBufferRow[slot] = Y;
  }
  return reinterpret_cast<const uint8_t*>(row);
}

void TScaler::Scale(const uint8_t* Src, int32_t SrcPitch, uint8_t* Dst, int32_t DstPitch) {
  if (FDstWidth <= 0 || FDstHeight <= 0) return;
  if (FSameSize) {
    ConvertRGB565ToXRGB8888(Src, SrcPitch, Dst, DstPitch, FDstWidth, FDstHeight, FPath);
    return;
  }
  // A new picture each call: nothing scaled before is still good.
  FBufferRow[0] = FBufferRow[1] = -1;
  FHomed = -1;
  for (int32_t y = 0; y < FDstHeight; ++y) {
    const TTap& tap = FRows[static_cast<size_t>(y)];
    uint8_t* out = Dst + static_cast<ptrdiff_t>(y) * DstPitch;
    // Source rows are asked for in ascending order, so each is made once: a mixed row makes its
    // Far row in that row's home further down before reading it, and writes only itself.
    const uint8_t* near = ScaledRow(Src, SrcPitch, tap.Near, Dst, DstPitch);
    if (tap.Far == tap.Near) {
      if (near != out) std::memcpy(out, near, 4 * static_cast<size_t>(FDstWidth));
    } else {
      // Near and Far are neighbours: without homes they sit in different slots.
      const uint8_t* far = ScaledRow(Src, SrcPitch, tap.Far, Dst, DstPitch);
      BlendRow(near, far, tap.Weight, out, FDstWidth, FPath);
    }
  }
}
