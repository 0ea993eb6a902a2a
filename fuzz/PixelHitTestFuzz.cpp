// PixelHitTest over small surfaces of every depth, with patterns placed anywhere: patterns
// inside their surfaces are checked pixel by pixel against a brute-force search of the
// placed pictures; patterns partly off their surfaces, and pictures placed anywhere in the
// 32-bit range (sprite positions wrap), must answer without reading outside a surface, and
// every lock must be released.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/Geometry.h"
#include "engine/PixelHitTest.h"
#include "platform/pixels/Surface.h"

namespace {

int32_t Depth(FuzzedDataProvider& In) {
  constexpr int32_t depths[] = {8, 16, 24, 32};
  return depths[In.ConsumeIntegralInRange<int>(0, 3)];
}

// A surface of up to 12 x 12 pixels of a few values, so that keys and solid pixels mix.
std::unique_ptr<TSurface> MakeSurface(FuzzedDataProvider& In) {
  const int32_t w = In.ConsumeIntegralInRange<int32_t>(1, 12);
  const int32_t h = In.ConsumeIntegralInRange<int32_t>(1, 12);
  auto s = std::make_unique<TSurface>(w, h, Depth(In));
  // On 32 bits the top byte is not part of the colour: give it noise.
  const uint32_t noise = s->BitCount() == 32 ? static_cast<uint32_t>(In.ConsumeIntegral<uint8_t>()) << 24 : 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) s->SetPixel(x, y, In.ConsumeIntegralInRange<uint32_t>(0, 3) | noise);
  s->ColorKey = In.ConsumeIntegralInRange<uint32_t>(0, 3);
  return s;
}

enum class TPlace { Inside, Anywhere, Extreme };

int32_t Coordinate(FuzzedDataProvider& In, TPlace Place) {
  switch (Place) {
    case TPlace::Inside:
    case TPlace::Anywhere:
      return In.ConsumeIntegralInRange<int32_t>(-20, 40);
    case TPlace::Extreme:
      return In.ConsumeIntegral<int32_t>();
  }
  return 0;
}

TRect Pattern(FuzzedDataProvider& In, const TSurface& S, TPlace Place) {
  if (Place == TPlace::Inside) {
    const int32_t left = In.ConsumeIntegralInRange<int32_t>(0, S.Width());
    const int32_t top = In.ConsumeIntegralInRange<int32_t>(0, S.Height());
    const int32_t right = In.ConsumeIntegralInRange<int32_t>(left, S.Width());
    const int32_t bottom = In.ConsumeIntegralInRange<int32_t>(top, S.Height());
    return TRect{left, top, right, bottom};
  }
  // Pattern rectangles come from the picture list: small, though not always on the surface.
  const auto small = [&] { return In.ConsumeIntegralInRange<int32_t>(-20, 40); };
  return TRect{small(), small(), small(), small()};
}

// Whether some screen pixel shows a non-key pixel of both placed patterns.
bool BruteForce(const TSurface& S1, const TSurface& S2, const TRect& P1, const TRect& P2, TPoint O1,
                TPoint O2) {
  for (int32_t y = 0; y < P1.Height(); ++y) {
    for (int32_t x = 0; x < P1.Width(); ++x) {
      const int32_t x2 = O1.X + x - O2.X;
      const int32_t y2 = O1.Y + y - O2.Y;
      if (x2 < 0 || y2 < 0 || x2 >= P2.Width() || y2 >= P2.Height()) continue;
      if (S1.Pixel(P1.Left + x, P1.Top + y) != S1.ColorKey &&
          S2.Pixel(P2.Left + x2, P2.Top + y2) != S2.ColorKey)
        return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider in(Data, Size);
  const auto place = static_cast<TPlace>(in.ConsumeIntegralInRange<int>(0, 2));
  const bool shared = in.ConsumeBool();
  std::unique_ptr<TSurface> owned1 = MakeSurface(in);
  std::unique_ptr<TSurface> owned2 = shared ? nullptr : MakeSurface(in);
  TSurface* s1 = owned1.get();
  TSurface* s2 = shared ? s1 : owned2.get();
  const TRect p1 = Pattern(in, *s1, place);
  const TRect p2 = Pattern(in, *s2, place);
  const TPoint o1{Coordinate(in, place), Coordinate(in, place)};
  const TPoint o2{Coordinate(in, place), Coordinate(in, place)};
  const bool without = in.ConsumeBool();  // one side has no surface

  if (without) {
    // Only the rectangles answer.
    const bool answer = PixelHitTest(s1, nullptr, p1, p2, o1, o2);
    if (place != TPlace::Extreme) {
      const TRect r1{o1.X, o1.Y, o1.X + p1.Width(), o1.Y + p1.Height()};
      const TRect r2{o2.X, o2.Y, o2.X + p2.Width(), o2.Y + p2.Height()};
      if (answer != RectsOverlap(r1, r2)) std::abort();
    }
    return 0;
  }

  const bool answer = PixelHitTest(s1, s2, p1, p2, o1, o2);
  if (s1->Locked() || s2->Locked()) std::abort();
  if (place == TPlace::Inside) {
    const bool expected = s1->BitCount() != s2->BitCount()
                              ? RectsOverlap(TRect{o1.X, o1.Y, o1.X + p1.Width(), o1.Y + p1.Height()},
                                             TRect{o2.X, o2.Y, o2.X + p2.Width(), o2.Y + p2.Height()})
                              : BruteForce(*s1, *s2, p1, p2, o1, o2);
    if (answer != expected) std::abort();
  }
  return 0;
}
