#include "engine/ImageSprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

double FloatPosMod(int32_t N, double V) {
  if (N == 0) return V;
  const double q = std::trunc(V / N);
  double r;
  if (std::fabs(q) < 9.0e18) {
    r = V - static_cast<double>(static_cast<int64_t>(q) * N);
  } else {
    r = std::fmod(V, N);  // beyond 64 bits (or not a number): no integer quotient exists
  }
  return r < 0 ? r + N : r;
}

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
uint32_t PixelAt(const uint8_t* p) {
  if constexpr (Bytes == 1) {
    return p[0];
  } else if constexpr (Bytes == 2) {
    return p[0] | (p[1] << 8);
  } else {
    return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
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
    if (i < W && AnySolidPair16(row1 + (W - 8) * 2, keys1, row2 + (W - 8) * 2, keys2)) return true;
  }
  return false;
}

const uint8_t* PixelAddress(const TLockedRect& L, int32_t x, int32_t y) {
  return L.Bits + static_cast<ptrdiff_t>(y) * L.Pitch + static_cast<ptrdiff_t>(x) * (L.BitCount / 8);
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
  TRect R1{P1.Left + std::max(dx, 0), P1.Top + std::max(dy, 0), 0, 0};
  R1.Right = R1.Left + w1;
  R1.Bottom = R1.Top + h1;
  ClipRect(R1, P1);
  TRect R2{P2.Left + std::max(-dx, 0), P2.Top + std::max(-dy, 0), 0, 0};
  R2.Right = R2.Left + w2;
  R2.Bottom = R2.Top + h2;
  ClipRect(R2, P2);
  const int32_t W = std::max(0, std::min(R1.Width(), R2.Width()));
  const int32_t H = std::max(0, std::min(R1.Height(), R2.Height()));
  R1.Right = R1.Left + W;
  R1.Bottom = R1.Top + H;
  R2.Right = R2.Left + W;
  R2.Bottom = R2.Top + H;

  TLockGuard guard1, guard2;
  TLockedRect L1, L2;
  const uint8_t* bits1;
  const uint8_t* bits2;
  if (S1 == S2) {
    // One surface can be locked only once: lock the box around both regions and read each
    // region at its own place, so that two sprites showing one picture compare their real
    // overlap rather than a region with itself.
    const TRect box{std::min(R1.Left, R2.Left), std::min(R1.Top, R2.Top), std::max(R1.Right, R2.Right),
                    std::max(R1.Bottom, R2.Bottom)};
    if (!guard1.Lock(S1, box, L1)) return false;
    L2 = L1;
    bits1 = PixelAddress(L1, R1.Left - box.Left, R1.Top - box.Top);
    bits2 = PixelAddress(L1, R2.Left - box.Left, R2.Top - box.Top);
  } else {
    if (!guard1.Lock(S1, R1, L1)) return false;
    if (!guard2.Lock(S2, R2, L2)) return false;
    bits1 = L1.Bits;
    bits2 = L2.Bits;
  }

  // Pictures of different depths cannot be compared; they count as touching.
  if (L1.BitCount != L2.BitCount) return true;
  switch (L1.BitCount) {
    case 8:
      return ScanForSolidPair<1>(L1, bits1, L2, bits2, W, H);
    case 16:
      if (L1.ColorKey <= 0xFFFF && L2.ColorKey <= 0xFFFF)
        return ScanForSolidPair16(L1, bits1, L2, bits2, W, H);
      return ScanForSolidPair<2>(L1, bits1, L2, bits2, W, H);
    case 24:
      return ScanForSolidPair<3>(L1, bits1, L2, bits2, W, H);
    case 32:
      return ScanForSolidPair<4>(L1, bits1, L2, bits2, W, H);
    default:
      return false;
  }
}

// ---- TImageSprite ----

int32_t TImageSprite::CurrentFrame() const {
  return static_cast<int32_t>(static_cast<uint32_t>(TruncPos(FramePos)) + static_cast<uint32_t>(FirstFrame));
}

void TImageSprite::OnMove(int32_t Step) {
  FramePos = FramePos + FrameRate * Step;
  if (LoopFrames) {
    // Runs forwards or backwards within 0 <= FramePos < FrameCount.
    if (FrameCount > 0) {
      FramePos = FloatPosMod(FrameCount, FramePos);
    } else {
      FramePos = 0;
    }
  } else {
    // Stops on the last frame, or on the first when running backwards.
    if (FramePos >= FrameCount) {
      FramePos = FrameCount - 1;
      FrameRate = 0;
    }
    if (FramePos < 0) {
      FramePos = 0;
      FrameRate = 0;
    }
  }
}

TRect TImageSprite::GetBounds() const {
  double absX, absY;
  AbsolutePosition(absX, absY);
  // Collision walks ask this of every sprite: an untiled sprite within the 32-bit range
  // (every sprite of a game) is answered here; the rest by the full rule below.
  if (!Tiled && std::fabs(absX) < 2147483648.0 && std::fabs(absY) < 2147483648.0) [[likely]] {
    const int32_t x = static_cast<int32_t>(absX);
    const int32_t y = static_cast<int32_t>(absY);
    return TRect{x, y, x + Width, y + Height};
  }
  return BoundsAt(absX, absY);
}

TRect TImageSprite::BoundsAt(double AbsX, double AbsY) const {
  int32_t x = TruncPos(AbsX);
  int32_t y = TruncPos(AbsY);
  if (Tiled && Engine() != nullptr) {
    const TRect target = Engine()->TargetRect();
    const int32_t spanX = target.Right + Width;
    const int32_t spanY = target.Bottom + Height;
    // Without a surface a sprite of size 0 has nothing to wrap around; it stays put.
    if (spanX != 0) {
      x = PosMod(x, spanX);
      if (x > target.Right) x -= spanX;
    }
    if (spanY != 0) {
      y = PosMod(y, spanY);
      if (y > target.Bottom) y -= spanY;
    }
  }
  return TRect{x, y, x + Width, y + Height};
}

TRect TImageSprite::ImageRect() const {
  TRect r = GetBounds();
  const int32_t shiftX = (Width - (Image != nullptr ? Image->ImageWidth() : 0)) / 2;
  const int32_t shiftY = (Height - (Image != nullptr ? Image->ImageHeight() : 0)) / 2;
  r.Left += shiftX;
  r.Right += shiftX;
  r.Top += shiftY;
  r.Bottom += shiftY;
  return r;
}

void TImageSprite::OnDraw() {
  if (Image == nullptr || Engine() == nullptr || Engine()->TargetSurface() == nullptr) return;
  const TRect r = ImageRect();
  Image->DrawPattern(Engine()->TargetSurface(), r.Left, r.Top, CurrentFrame());
}

bool TImageSprite::HitTest(TSprite* Other) {
  auto* other = dynamic_cast<TImageSprite*>(Other);
  if (other == nullptr || !PixelExact) return true;
  const TRect r1 = ImageRect();
  const TRect r2 = other->ImageRect();
  const int32_t f1 = CurrentFrame();
  const int32_t f2 = other->CurrentFrame();
  TSurface* s1 = Image != nullptr ? Image->PatternSurface(f1) : nullptr;
  TSurface* s2 = other->Image != nullptr ? other->Image->PatternSurface(f2) : nullptr;
  const TRect p1 = Image != nullptr ? Image->PatternRect(f1) : TRect{};
  const TRect p2 = other->Image != nullptr ? other->Image->PatternRect(f2) : TRect{};
  return PixelHitTest(s1, s2, p1, p2, TPoint{r1.Left, r1.Top}, TPoint{r2.Left, r2.Top});
}
