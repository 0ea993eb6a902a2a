// Keyed drawing, ours against SDL's: DrawPattern of a picture item against SDL_BlitSurface
// of the same RGB565 picture with an RLE colour key, onto an 800 x 600 RGB565 surface, at
// the same places. Cases: a snowman (364 x 392) wholly on the surface and cut at the left
// and right edges, the foreground hills (800 x 600, about three quarters key), and a whole
// frame's 41 snowmen. Each case runs on the game's own pictures (from the catalogue) and on
// synthetic stand-ins drawn here, so that a change of art shows in the numbers.
//
// Run: draw_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The table at the end gives, per case, the medians (or single times) and SDL's time
// divided by ours: above 1 means ours is faster.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "bench/Reporter.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"

namespace {

constexpr int32_t kSurfaceWidth = 800;
constexpr int32_t kSurfaceHeight = 600;
constexpr TRGB kBlack{0, 0, 0};

// ---- Pictures -------------------------------------------------------------------------

void Put(TPicture& P, int32_t X, int32_t Y, TRGB C) {
  if (X < 0 || Y < 0 || X >= P.Width || Y >= P.Height) return;
  uint8_t* p = P.RGB.data() + (static_cast<size_t>(Y) * P.Width + X) * 3;
  p[0] = C.R;
  p[1] = C.G;
  p[2] = C.B;
}

TPicture Blank(int32_t Width, int32_t Height) {
  return TPicture{Width, Height, std::vector<uint8_t>(static_cast<size_t>(Width) * Height * 3, 0)};
}

void Ellipse(TPicture& P, double CX, double CY, double RX, double RY, TRGB C) {
  for (int32_t y = static_cast<int32_t>(CY - RY); y <= CY + RY; ++y)
    for (int32_t x = static_cast<int32_t>(CX - RX); x <= CX + RX; ++x) {
      const double dx = (x - CX) / RX;
      const double dy = (y - CY) / RY;
      if (dx * dx + dy * dy <= 1) {
        // A little shading, so that the pixels are not all alike.
        const auto shade = static_cast<uint8_t>(std::max(0.0, 40 * (dx + dy)));
        Put(P, x, y,
            TRGB{static_cast<uint8_t>(C.R - std::min(C.R, shade)),
                 static_cast<uint8_t>(C.G - std::min(C.G, shade)), C.B});
      }
    }
}

void Box(TPicture& P, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TRGB C) {
  for (int32_t y = Y0; y < Y1; ++y)
    for (int32_t x = X0; x < X1; ++x) Put(P, x, y, C);
}

// Three white balls with a bucket, a stick and a shovel blade on black; the eyes, mouth
// and buttons are key-black holes, so rows hold several runs as on the real figure.
TPicture SyntheticSnowman() {
  TPicture p = Blank(364, 392);
  const TRGB white{250, 250, 255};
  Ellipse(p, 182, 300, 150, 90, white);
  Ellipse(p, 182, 175, 112, 75, white);
  Ellipse(p, 182, 80, 72, 62, white);
  Box(p, 130, 8, 234, 40, TRGB{0, 128, 128});
  for (int32_t t = 0; t < 300; ++t) Box(p, 40 + t, 330 - t, 48 + t, 336 - t, TRGB{120, 70, 20});
  Box(p, 300, 10, 356, 60, TRGB{0, 140, 140});
  Ellipse(p, 155, 70, 10, 8, kBlack);
  Ellipse(p, 209, 70, 10, 8, kBlack);
  Box(p, 150, 105, 215, 112, kBlack);
  for (int32_t b = 0; b < 4; ++b) Ellipse(p, 182, 150 + 45 * b, 8, 8, kBlack);
  return p;
}

// White hills along the bottom quarter with three fir trees reaching up; black sky.
TPicture SyntheticHills() {
  TPicture p = Blank(kSurfaceWidth, kSurfaceHeight);
  for (int32_t x = 0; x < kSurfaceWidth; ++x) {
    const auto top = static_cast<int32_t>(460 + 45 * std::sin(x / 95.0) + 20 * std::sin(x / 31.0));
    for (int32_t y = top; y < kSurfaceHeight; ++y) {
      const bool speckle = y > 560 && (x * 7 + y * 13) % 11 == 0;
      Put(p, x, y, speckle ? TRGB{128, 128, 128} : TRGB{245, 248, 255});
    }
  }
  for (int32_t cx : {150, 420, 650}) {
    for (int32_t y = 230; y < 470; ++y) {
      const int32_t half = (y - 230) / 3;
      Box(p, cx - half, y, cx + half + 1, y + 1, TRGB{20, 110, 40});
    }
    Box(p, cx - 8, 470, cx + 8, 500, TRGB{100, 60, 20});
  }
  return p;
}

// The game's own picture of that name, or an empty picture when the catalogue cannot
// give it (art not rendered yet).
TPicture CataloguePicture(std::string_view Name) {
  for (size_t i = 0; i < CatalogueEntries.size(); ++i) {
    if (CatalogueEntries[i].Name != Name) continue;
    try {
      const std::span<const uint8_t> data = CatalogueData(i);
      return CatalogueEntries[i].IsJPEG ? DecodeJPEG(data) : DecodeDIB(data);
    } catch (const Exception& e) {
      std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(Name.size()), Name.data(), e.Message.c_str());
    }
  }
  return TPicture{};
}

// ---- One picture, drawn both ways -------------------------------------------------------

struct TSdlFree {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};
using TSdlSurface = std::unique_ptr<SDL_Surface, TSdlFree>;

TSdlSurface MakeSdl(int32_t Width, int32_t Height) {
  TSdlSurface s(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 16, SDL_PIXELFORMAT_RGB565));
  if (!s) {
    std::fprintf(stderr, "SDL_CreateRGBSurfaceWithFormat: %s\n", SDL_GetError());
    std::exit(1);
  }
  return s;
}

void CopyInto(const TSurface& From, SDL_Surface* To) {
  for (int32_t y = 0; y < From.Height(); ++y) {
    std::memcpy(static_cast<uint8_t*>(To->pixels) + static_cast<size_t>(y) * To->pitch, From.Row(y),
                static_cast<size_t>(From.Width()) * 2);
  }
}

struct TContender {
  std::unique_ptr<TPictureCollectionItem> Item;
  TSdlSurface Source;
  TSurface Target{kSurfaceWidth, kSurfaceHeight, 16};
  TSdlSurface SdlTarget = MakeSdl(kSurfaceWidth, kSurfaceHeight);

  explicit TContender(TPicture Picture) {
    Item = std::make_unique<TPictureCollectionItem>("bench", std::move(Picture), true, kBlack);
    Item->Initialize();
    const TSurface& pattern = *Item->PatternSurface(0);
    Source = MakeSdl(pattern.Width(), pattern.Height());
    CopyInto(pattern, Source.get());
    SDL_SetColorKey(Source.get(), SDL_TRUE, pattern.ColorKey);
    SDL_SetSurfaceRLE(Source.get(), 1);
  }

  void Ours(const std::vector<TPoint>& Places) {
    for (const TPoint& p : Places) Item->DrawPattern(&Target, p.X, p.Y, 0);
  }
  void Sdl(const std::vector<TPoint>& Places) {
    for (const TPoint& p : Places) {
      // SDL writes the clipped rectangle back: a fresh one for every call.
      SDL_Rect r{p.X, p.Y, 0, 0};
      SDL_BlitSurface(Source.get(), nullptr, SdlTarget.get(), &r);
    }
  }

  // Both ways must give the same pixels, and SDL must really have run-length encoded the
  // picture; otherwise the comparison means nothing.
  void Check(const std::string& Name, const std::vector<TPoint>& Places) {
    Target.Fill(0x1234);
    SDL_FillRect(SdlTarget.get(), nullptr, 0x1234);
    Ours(Places);
    Sdl(Places);
    if (!(Source->flags & SDL_RLEACCEL)) {
      std::fprintf(stderr, "%s: SDL did not encode the picture with RLE\n", Name.c_str());
      std::exit(1);
    }
    for (int32_t y = 0; y < kSurfaceHeight; ++y) {
      if (std::memcmp(Target.Row(y), static_cast<uint8_t*>(SdlTarget->pixels) + y * SdlTarget->pitch,
                      kSurfaceWidth * 2) != 0) {
        std::fprintf(stderr, "%s: the two ways differ in row %d\n", Name.c_str(), y);
        std::exit(1);
      }
    }
  }
};

// ---- Cases ------------------------------------------------------------------------------

struct TCase {
  std::string Name;
  std::string PictureName;  // in the catalogue
  std::function<TPicture()> Synthetic;
  std::vector<TPoint> Places;
};

std::vector<TPoint> FrameOfSnowmen() {
  // 41 snowmen spread over the surface, some cut at its edges, as in a match.
  std::mt19937 random(41);
  std::uniform_int_distribution<int32_t> x(-182, kSurfaceWidth - 182);
  std::uniform_int_distribution<int32_t> y(60, 360);
  std::vector<TPoint> places;
  for (int i = 0; i < 41; ++i) places.push_back(TPoint{x(random), y(random)});
  return places;
}

std::vector<TCase> Cases() {
  return {
      {"snowman_full", "Man", SyntheticSnowman, {{218, 104}}},
      {"snowman_cut_left", "Man", SyntheticSnowman, {{-182, 104}}},
      {"snowman_cut_right", "Man", SyntheticSnowman, {{618, 104}}},
      {"hills", "s1", SyntheticHills, {{0, 0}}},
      {"frame_41_snowmen", "Man", SyntheticSnowman, FrameOfSnowmen()},
  };
}

// ---- Reporting --------------------------------------------------------------------------

// Per case SDL's median divided by ours, in wall-clock and in CPU time (on a busy machine the
// CPU time is the steadier of the two).
void PrintRatios(const TMedians& Medians) {
  std::printf("\n%-28s %21s %21s %19s\n", "", "ours, us", "SDL, us", "SDL / ours");
  std::printf("%-28s %10s %10s %10s %10s %9s %9s\n", "case (median)", "real", "CPU", "real", "CPU", "real",
              "CPU");
  for (const auto& [name, times] : ByCase(Medians)) {
    const auto ours = times.find("ours");
    const auto sdl = times.find("SDL");
    if (ours == times.end() || sdl == times.end()) continue;
    const TMedian& o = ours->second;
    const TMedian& q = sdl->second;
    std::printf("%-28s %10.2f %10.2f %10.2f %10.2f %9.2f %9.2f\n", name.c_str(), o.Real, o.CPU, q.Real, q.CPU,
                q.Real / o.Real, q.CPU / o.CPU);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Contenders live for the whole run; the benchmarks refer to them.
  std::vector<std::unique_ptr<TContender>> contenders;
  for (const TCase& c : Cases()) {
    struct TArt {
      const char* Label;
      TPicture Picture;
    };
    TArt arts[] = {{"real", CataloguePicture(c.PictureName)}, {"synthetic", c.Synthetic()}};
    for (TArt& art : arts) {
      if (art.Picture.Width == 0) {
        std::fprintf(stderr, "%s: no real picture '%s', synthetic only\n", c.Name.c_str(),
                     c.PictureName.c_str());
        continue;
      }
      const std::string name = c.Name + "/" + art.Label;
      contenders.push_back(std::make_unique<TContender>(std::move(art.Picture)));
      TContender* k = contenders.back().get();
      k->Check(name, c.Places);
      benchmark::RegisterBenchmark((name + "/ours").c_str(), [k, places = c.Places](benchmark::State& State) {
        for (auto _ : State) {
          k->Ours(places);
          benchmark::DoNotOptimize(k->Target.Bits());
          benchmark::ClobberMemory();
        }
      })->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((name + "/SDL").c_str(), [k, places = c.Places](benchmark::State& State) {
        for (auto _ : State) {
          k->Sdl(places);
          benchmark::DoNotOptimize(k->SdlTarget->pixels);
          benchmark::ClobberMemory();
        }
      })->Unit(benchmark::kMicrosecond);
    }
  }

  return RunBenchmarks(argc, argv, PrintRatios);
}
