#include "engine/ImageSprite.h"

#include <cmath>

#include "engine/PixelHitTest.h"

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
