// The drawing surface (800 x 600 RGB565) into a 32-bit XRGB8888 window surface, ours per path
// against SDL's own way to the same picture:
//   convert/PATH, convert/SDL         1:1; SDL_ConvertPixels to SDL_PIXELFORMAT_RGB888
//   scale_WxH/PATH, scale_WxH/SDL     scaled to W x H inside a full screen (1440 x 1080 on
//                                     1920 x 1080, 1280 x 960 on 1280 x 1024); SDL_SoftStretchLinear
//                                     from an XRGB8888 copy of the surface (its conversion untimed)
//   fill_WxH                          the destination rectangle filled with memset: the floor
//                                     that writing so many bytes sets in this run
// Before timing, every path is checked against the scalar one byte for byte; how far the 1:1
// conversion is from SDL's is printed.
//
// Run: scale_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//                  --benchmark_report_aggregates_only=true
// A table of medians per case follows, with SDL's time divided by each path's.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/Reporter.h"
#include "platform/pixels/Scaler.h"
#include "platform/pixels/Surface.h"

namespace {

constexpr int32_t kSurfaceWidth = 800;
constexpr int32_t kSurfaceHeight = 600;

// A full-screen window surface and where the picture lands on it.
struct TScreen {
  const char* Name;
  int32_t Width, Height;  // the screen
  int32_t PictureWidth, PictureHeight;
};

constexpr TScreen kScreens[] = {{"scale_1440x1080", 1920, 1080, 1440, 1080},
                                {"scale_1280x960", 1280, 1024, 1280, 960}};

// The drawing surface with something on it: random pixels, as the work does not depend on
// what they are.
TSurface Picture() {
  TSurface s(kSurfaceWidth, kSurfaceHeight, 16);
  std::mt19937 random(600);
  for (int32_t y = 0; y < kSurfaceHeight; ++y)
    for (int32_t x = 0; x < kSurfaceWidth; ++x) s.Row16(y)[x] = static_cast<uint16_t>(random());
  return s;
}

SDL_Surface* MustSurface(SDL_Surface* S) {
  if (!S) {
    std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    std::exit(1);
  }
  return S;
}

uint8_t* PixelAt(const SDL_Surface* S, int32_t X, int32_t Y) {
  return static_cast<uint8_t*>(S->pixels) + static_cast<ptrdiff_t>(Y) * S->pitch +
         4 * static_cast<ptrdiff_t>(X);
}

struct TWork {
  TSurface Source = Picture();
  SDL_Surface* Screen = nullptr;     // XRGB8888, ours draws into it
  SDL_Surface* SdlScreen = nullptr;  // the same for SDL
  SDL_Surface* SdlSource = nullptr;  // XRGB8888 copy of Source for SDL's stretch
  uint8_t* Origin = nullptr;         // the picture's top-left pixel on Screen
  SDL_Rect Rect{};

  TWork(int32_t ScreenWidth, int32_t ScreenHeight, int32_t Width, int32_t Height) {
    Screen =
        MustSurface(SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_RGB888));
    SdlScreen =
        MustSurface(SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_RGB888));
    SdlSource = MustSurface(
        SDL_CreateRGBSurfaceWithFormat(0, kSurfaceWidth, kSurfaceHeight, 32, SDL_PIXELFORMAT_RGB888));
    ConvertRGB565ToXRGB8888(Source.Bits(), Source.Pitch(), static_cast<uint8_t*>(SdlSource->pixels),
                            SdlSource->pitch, kSurfaceWidth, kSurfaceHeight);
    Rect = SDL_Rect{(ScreenWidth - Width) / 2, (ScreenHeight - Height) / 2, Width, Height};
    Origin = PixelAt(Screen, Rect.x, Rect.y);
  }
  ~TWork() {
    SDL_FreeSurface(Screen);
    SDL_FreeSurface(SdlScreen);
    SDL_FreeSurface(SdlSource);
  }
  TWork(const TWork&) = delete;
  TWork& operator=(const TWork&) = delete;

  void ConvertSdl() {
    uint8_t* origin = PixelAt(SdlScreen, Rect.x, Rect.y);
    if (SDL_ConvertPixels(kSurfaceWidth, kSurfaceHeight, SDL_PIXELFORMAT_RGB565, Source.Bits(),
                          Source.Pitch(), SDL_PIXELFORMAT_RGB888, origin, SdlScreen->pitch) != 0) {
      std::fprintf(stderr, "SDL_ConvertPixels: %s\n", SDL_GetError());
      std::exit(1);
    }
  }
  void StretchSdl() {
    if (SDL_SoftStretchLinear(SdlSource, nullptr, SdlScreen, &Rect) != 0) {
      std::fprintf(stderr, "SDL_SoftStretchLinear: %s\n", SDL_GetError());
      std::exit(1);
    }
  }
  // The picture's rectangle of a screen, row by row.
  std::vector<uint8_t> Shown(const SDL_Surface* S) const {
    std::vector<uint8_t> out;
    for (int32_t y = 0; y < Rect.h; ++y) {
      const uint8_t* row = PixelAt(S, Rect.x, Rect.y + y);
      out.insert(out.end(), row, row + 4 * static_cast<ptrdiff_t>(Rect.w));
    }
    return out;
  }
};

void Fail(const std::string& What) {
  std::fprintf(stderr, "%s\n", What.c_str());
  std::exit(1);
}

// SDL widens RGB565 by tables of its own, not by repeating the top bits as we do (SDL 2.26:
// 5 bits as c * 255 / 31 rounded down, green reaching 254 at most, and 0xFF in the top
// byte), so the two pictures are told apart here rather than required to match.
void CompareWithSdl(const std::vector<uint8_t>& Ours, const std::vector<uint8_t>& Sdl) {
  int64_t pixels = 0;
  int32_t most = 0;
  for (size_t i = 0; i < Ours.size(); i += 4) {
    bool differs = false;
    for (size_t c = 0; c < 3; ++c) {
      const int32_t d = std::abs(Ours[i + c] - Sdl[i + c]);
      most = std::max(most, d);
      differs = differs || d != 0;
    }
    pixels += differs ? 1 : 0;
  }
  std::fprintf(stderr,
               "convert: %lld of %zu pixels differ from SDL_ConvertPixels in R, G or B, by at most %d\n",
               static_cast<long long>(pixels), Ours.size() / 4, most);
}

// ---- Reporting --------------------------------------------------------------------------

// Per case the medians (or single times) of each contender and SDL's time divided by it: above
// 1 means ours is faster.
void PrintRatios(const TMedians& Medians) {
  std::printf("\n%-18s %-8s %10s %10s %10s\n", "case (median)", "who", "real, us", "CPU, us", "SDL / it");
  for (const auto& [group, times] : ByCase(Medians)) {
    const auto sdl = times.find("SDL");
    for (const auto& [who, t] : times) {
      std::printf("%-18s %-8s %10.1f %10.1f", group.c_str(), who.c_str(), t.Real, t.CPU);
      if (sdl != times.end()) std::printf(" %10.2f", sdl->second.CPU / t.CPU);
      std::printf("\n");
    }
  }
}

// One case: Work run over and over, Written the memory it writes.
template <typename TWorkFunction>
void Register(const std::string& Name, TWorkFunction Work, const void* Written) {
  benchmark::RegisterBenchmark(Name.c_str(), [Work, Written](benchmark::State& State) {
    for (auto _ : State) {
      Work();
      benchmark::DoNotOptimize(Written);
      benchmark::ClobberMemory();
    }
  })->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::unique_ptr<TWork>> works;
  std::vector<std::unique_ptr<TScaler>> scalers;

  // 1:1, in the middle of a 1920 x 1080 screen as in a window.
  works.push_back(std::make_unique<TWork>(1920, 1080, kSurfaceWidth, kSurfaceHeight));
  TWork* one = works.back().get();
  one->ConvertSdl();
  std::vector<uint8_t> reference;
  for (TScalerPath path : AvailableScalerPaths()) {
    const std::string name = std::string("convert/") + ScalerPathName(path);
    ConvertRGB565ToXRGB8888(one->Source.Bits(), one->Source.Pitch(), one->Origin, one->Screen->pitch,
                            kSurfaceWidth, kSurfaceHeight, path);
    if (reference.empty()) reference = one->Shown(one->Screen);
    if (path == TScalerPath::Scalar) CompareWithSdl(one->Shown(one->Screen), one->Shown(one->SdlScreen));
    if (one->Shown(one->Screen) != reference) Fail(name + " differs from the scalar path");
    Register(
        name,
        [one, path] {
          ConvertRGB565ToXRGB8888(one->Source.Bits(), one->Source.Pitch(), one->Origin, one->Screen->pitch,
                                  kSurfaceWidth, kSurfaceHeight, path);
        },
        one->Screen->pixels);
  }
  Register(
      "convert/SDL", [one] { one->ConvertSdl(); }, one->SdlScreen->pixels);
  Register(
      "fill_800x600",
      [one] {
        for (int32_t y = 0; y < kSurfaceHeight; ++y)
          std::memset(PixelAt(one->Screen, one->Rect.x, one->Rect.y + y), 0, 4 * size_t{kSurfaceWidth});
      },
      one->Screen->pixels);

  for (const TScreen& screen : kScreens) {
    works.push_back(
        std::make_unique<TWork>(screen.Width, screen.Height, screen.PictureWidth, screen.PictureHeight));
    TWork* w = works.back().get();
    std::vector<uint8_t> reference;
    for (TScalerPath path : AvailableScalerPaths()) {
      scalers.push_back(std::make_unique<TScaler>());
      TScaler* s = scalers.back().get();
      s->Prepare(kSurfaceWidth, kSurfaceHeight, screen.PictureWidth, screen.PictureHeight, path);
      const std::string name = std::string(screen.Name) + "/" + ScalerPathName(path);
      s->Scale(w->Source.Bits(), w->Source.Pitch(), w->Origin, w->Screen->pitch);
      if (reference.empty()) reference = w->Shown(w->Screen);
      if (w->Shown(w->Screen) != reference) Fail(name + " differs from the scalar path");
      Register(
          name, [w, s] { s->Scale(w->Source.Bits(), w->Source.Pitch(), w->Origin, w->Screen->pitch); },
          w->Screen->pixels);
    }
    Register(
        std::string(screen.Name) + "/SDL", [w] { w->StretchSdl(); }, w->SdlScreen->pixels);
    Register(
        std::string("fill_") + std::to_string(screen.PictureWidth) + "x" +
            std::to_string(screen.PictureHeight),
        [w, screen] {
          for (int32_t y = 0; y < screen.PictureHeight; ++y)
            std::memset(PixelAt(w->Screen, w->Rect.x, w->Rect.y + y), 0,
                        4 * static_cast<size_t>(screen.PictureWidth));
        },
        w->Screen->pixels);
  }

  return RunBenchmarks(argc, argv, PrintRatios);
}
