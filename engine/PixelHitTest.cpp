#include "engine/PixelHitTest.h"

#include <algorithm>
#include <cstring>

bool ClipRect(TRect& R, const TRect& C) {
  R.Left = std::max(R.Left, C.Left);
  R.Top = std::max(R.Top, C.Top);
  R.Right = std::min(R.Right, C.Right);
  R.Bottom = std::min(R.Bottom, C.Bottom);
  return R.Right > R.Left && R.Bottom > R.Top;
}

namespace {

// Holds one surface lock and releases it on every way out.
class TLockGuard {
 public:
  TLockGuard() = default;
  TLockGuard(const TLockGuard&) = delete;
  TLockGuard& operator=(const TLockGuard&) = delete;
  ~TLockGuard() {
    if (FSurface != nullptr) FSurface->Unlock();
  }
  bool Lock(TSurface* Surface, const TRect& Rect, TLockedRect& Out) {
    if (!Surface->Lock(Rect, Out)) return false;
    FSurface = Surface;
    return true;
  }

 private:
  TSurface* FSurface = nullptr;
};

// Pixel values as the test reads them: 24 and 32 bits give the low 24 bits, little-endian.
template <int Bytes>
uint32_t PixelAt(const uint8_t* P) {
  if constexpr (Bytes == 1) {
    return P[0];
  } else if constexpr (Bytes == 2) {
    return P[0] | (P[1] << 8);
  } else {
    return P[0] | (P[1] << 8) | (static_cast<uint32_t>(P[2]) << 16);
  }
}

template <int Bytes>
bool ScanForSolidPair(const TLockedRect& L1, const uint8_t* Bits1, const TLockedRect& L2,
                      const uint8_t* Bits2, int32_t W, int32_t H) {
  for (int32_t j = 0; j < H; ++j) {
    const uint8_t* row1 = Bits1 + static_cast<ptrdiff_t>(j) * L1.Pitch;
    const uint8_t* row2 = Bits2 + static_cast<ptrdiff_t>(j) * L2.Pitch;
    for (ptrdiff_t i = 0; i < W; ++i) {
      if (PixelAt<Bytes>(row1 + i * Bytes) != L1.ColorKey &&
          PixelAt<Bytes>(row2 + i * Bytes) != L2.ColorKey) {
        return true;
      }
    }
  }
  return false;
}

// Eight 16-bit pixels (GCC and Clang vector extension: plain SSE2 on x86-64).
using TPixels16x8 = uint16_t __attribute__((vector_size(16)));

TPixels16x8 LoadPixels16x8(const uint8_t* P) {
  TPixels16x8 v;
  std::memcpy(&v, P, sizeof v);
  return v;
}

// Whether one of eight pixels is solid in both rows.
bool AnySolidPair16(const uint8_t* Row1, TPixels16x8 Keys1, const uint8_t* Row2, TPixels16x8 Keys2) {
  const auto solid = (LoadPixels16x8(Row1) != Keys1) & (LoadPixels16x8(Row2) != Keys2);
  uint64_t half[2];
  std::memcpy(half, &solid, sizeof half);
  return (half[0] | half[1]) != 0;
}

// ScanForSolidPair for 16 bits with both keys within 16 bits (the game's pictures): eight
// pixels of each row compared at once. Only the answer is wanted, not the pixel, so the
// order of the reads does not matter.
bool ScanForSolidPair16(const TLockedRect& L1, const uint8_t* Bits1, const TLockedRect& L2,
                        const uint8_t* Bits2, int32_t W, int32_t H) {
  const uint16_t key1 = static_cast<uint16_t>(L1.ColorKey);
  const uint16_t key2 = static_cast<uint16_t>(L2.ColorKey);
  const TPixels16x8 keys1 = TPixels16x8{} + key1;
  const TPixels16x8 keys2 = TPixels16x8{} + key2;
  for (int32_t j = 0; j < H; ++j) {
    const uint8_t* row1 = Bits1 + static_cast<ptrdiff_t>(j) * L1.Pitch;
    const uint8_t* row2 = Bits2 + static_cast<ptrdiff_t>(j) * L2.Pitch;
    if (W < 8) {
      for (ptrdiff_t i = 0; i < W; ++i) {
        if (PixelAt<2>(row1 + i * 2) != key1 && PixelAt<2>(row2 + i * 2) != key2) return true;
      }
      continue;
    }
    ptrdiff_t i = 0;
    for (; i + 8 <= W; i += 8) {
      if (AnySolidPair16(row1 + i * 2, keys1, row2 + i * 2, keys2)) return true;
    }
    // The last eight pixels of the row close it, overlapping pixels read already.
    const ptrdiff_t last = static_cast<ptrdiff_t>(W - 8) * 2;
    if (i < W && AnySolidPair16(row1 + last, keys1, row2 + last, keys2)) return true;
  }
  return false;
}

const uint8_t* PixelAddress(const TLockedRect& L, int32_t X, int32_t Y) {
  return L.Bits + static_cast<ptrdiff_t>(Y) * L.Pitch + static_cast<ptrdiff_t>(X) * (L.BitCount / 8);
}

}  // namespace

bool PixelHitTest(TSurface* S1, TSurface* S2, const TRect& P1, const TRect& P2, TPoint Origin1,
                  TPoint Origin2) {
  const int32_t w1 = P1.Width(), h1 = P1.Height();
  const int32_t w2 = P2.Width(), h2 = P2.Height();
  // Positions may lie anywhere in the 32-bit range, so their distance needs 64 bits.
  const int64_t dx64 = int64_t{Origin2.X} - Origin1.X;
  const int64_t dy64 = int64_t{Origin2.Y} - Origin1.Y;

  // The two pictures placed with the first one's corner at (0, 0).
  const bool rough = 0 < dx64 + w2 && dx64 < w1 && 0 < dy64 + h2 && dy64 < h1;
  if (S1 == nullptr || S2 == nullptr || !rough) return rough;
  // Overlapping pictures lie closer than a picture's size: the offsets fit 32 bits.
  const int32_t dx = static_cast<int32_t>(dx64);
  const int32_t dy = static_cast<int32_t>(dy64);

  // The common part of the placed pictures, in each pattern's own pixels.
  TRect r1{P1.Left + std::max(dx, 0), P1.Top + std::max(dy, 0), 0, 0};
  r1.Right = r1.Left + w1;
  r1.Bottom = r1.Top + h1;
  ClipRect(r1, P1);
  TRect r2{P2.Left + std::max(-dx, 0), P2.Top + std::max(-dy, 0), 0, 0};
  r2.Right = r2.Left + w2;
  r2.Bottom = r2.Top + h2;
  ClipRect(r2, P2);
  const int32_t w = std::max(0, std::min(r1.Width(), r2.Width()));
  const int32_t h = std::max(0, std::min(r1.Height(), r2.Height()));
  r1.Right = r1.Left + w;
  r1.Bottom = r1.Top + h;
  r2.Right = r2.Left + w;
  r2.Bottom = r2.Top + h;

  TLockGuard guard1, guard2;
  TLockedRect l1, l2;
  const uint8_t* bits1;
  const uint8_t* bits2;
  if (S1 == S2) {
    // One surface can be locked only once: lock the box around both regions and read each
    // region at its own place, so that two sprites showing one picture compare their real
    // overlap rather than a region with itself.
    const TRect box{std::min(r1.Left, r2.Left), std::min(r1.Top, r2.Top), std::max(r1.Right, r2.Right),
                    std::max(r1.Bottom, r2.Bottom)};
    if (!guard1.Lock(S1, box, l1)) return false;
    l2 = l1;
    bits1 = PixelAddress(l1, r1.Left - box.Left, r1.Top - box.Top);
    bits2 = PixelAddress(l1, r2.Left - box.Left, r2.Top - box.Top);
  } else {
    if (!guard1.Lock(S1, r1, l1)) return false;
    if (!guard2.Lock(S2, r2, l2)) return false;
    bits1 = l1.Bits;
    bits2 = l2.Bits;
  }

  // Pictures of different depths cannot be compared; they count as touching.
  if (l1.BitCount != l2.BitCount) return true;
  switch (l1.BitCount) {
    case 8:
      return ScanForSolidPair<1>(l1, bits1, l2, bits2, w, h);
    case 16:
      if (l1.ColorKey <= 0xFFFF && l2.ColorKey <= 0xFFFF)
        return ScanForSolidPair16(l1, bits1, l2, bits2, w, h);
      return ScanForSolidPair<2>(l1, bits1, l2, bits2, w, h);
    case 24:
      return ScanForSolidPair<3>(l1, bits1, l2, bits2, w, h);
    case 32:
      return ScanForSolidPair<4>(l1, bits1, l2, bits2, w, h);
    default:
      return false;
  }
}
