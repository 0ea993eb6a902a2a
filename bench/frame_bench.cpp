// The busiest frame of a match, timed: the real main form on the headless desktop (fixed
// seed, scratch data folder), a match running, all 41 snowmen on or near the surface, the
// 101 flakes, 20 snowballs in flight of which half are in their collision phase (past their
// tenth move), the crosshair and the score line. One frame is the frame handler's work
// without the presentation: move, sweep, draw.
//
// Cases (times are medians over the repetitions; "real" is wall-clock of the timed part only,
// the cpu_us counter the thread's CPU time of the same part, the allocs counter the
// allocations made in it; the scene is put back between iterations, untimed):
//   frame/move_sweep_draw/N   the whole frame with N snowballs in flight (20 is the busy
//                             frame; 0, 10, 100, 1000 show how the cost grows)
//   frame/move, frame/sweep   the first two steps alone
//   draw/ours                 the frame handler's drawing: clear, sprites, crosshair, score line
//   draw/ours_sprites         clear and sprites only: what SDL composes below
//   draw/SDL                  the same frame composed with SDL_FillRect and SDL_BlitSurface
//                             (RLE colour keys), the same pictures at the same places; checked
//                             pixel for pixel against ours before timing
//   snowmen/ours, snowmen/SDL the 41 snowmen of that frame alone
//   surface/memcpy, surface/fill   one 800 x 600 x 16-bit surface copied and cleared: what
//                             memory bandwidth allows for a full-surface step in this run
//   startup/...               the game's own start-up work: the pictures decoded, then
//                             prepared for drawing (pattern surfaces and key runs)
//   hit/...                   PixelHitTest on the game's real pairs (the snowball pictures of
//                             the collision phase against "s1", "111" and "Man", placed where
//                             they touch and where the whole overlap must be scanned) and its
//                             worst case: two 364 x 392 pictures over each other with no common
//                             solid pixel
//
// Run (on a shared machine, interleaved so that a burst of load hits every case alike):
//   frame_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
//               --benchmark_report_aggregates_only=true
// A summary with the targets and the same-run ratios follows the table.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "bench/Reporter.h"
#include "engine/BackgroundSprite.h"
#include "engine/Geometry.h"
#include "engine/ImageSprite.h"
#include "engine/PixelHitTest.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "game/Match.h"
#include "game/Random.h"
#include "game/Scene.h"
#include "harness/ReplayPlayer.h"
#include "harness/ScratchFolder.h"
#include "platform/pixels/Canvas.h"
#include "shell/ScoreLine.h"

namespace {

constexpr uint32_t kSeed = 7;
constexpr int32_t kBusySnowballs = 20;

[[noreturn]] void Fail(const std::string& Message) {
  std::fprintf(stderr, "frame_bench: %s\n", Message.c_str());
  std::exit(1);
}

// Allocations made through operator new, counted so that a frame can show it makes none.
std::atomic<int64_t> Allocations{0};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

// What the timed parts of a benchmark used: thread CPU time and allocations.
struct TUse {
  double CPU = 0;
  int64_t Allocations = 0;
};

// Times one call for a manual-time benchmark: wall clock as the iteration time, thread CPU
// time and allocations summed into Use.
template <typename F>
void TimeOnce(benchmark::State& State, TUse& Use, F&& Work) {
  const int64_t a0 = Allocations.load(std::memory_order_relaxed);
  const double c0 = ThreadSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  Work();
  const auto t1 = std::chrono::steady_clock::now();
  Use.CPU += ThreadSeconds() - c0;
  Use.Allocations += Allocations.load(std::memory_order_relaxed) - a0;
  State.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
}

void ReportUse(benchmark::State& State, const TUse& Use) {
  const auto n = static_cast<double>(State.iterations());
  State.counters["cpu_us"] = benchmark::Counter(Use.CPU * 1e6 / n);
  State.counters["allocs"] = benchmark::Counter(static_cast<double>(Use.Allocations) / n);
}

// ---- The game, arranged -------------------------------------------------------------------

struct TManState {
  TMonoSprite* Sprite;
  double X, Y;
  int32_t TargetX, TargetY;
  bool IsHit;
  TPictureCollectionItem* Image;
};

struct TFlakeState {
  TSnegSprite* Sprite;
  double Y;
};

struct TBallState {
  double X, Y, Distance;
  bool PixelExact;
  TPictureCollectionItem* Image;
};

class TGame {
 public:
  TGame() {
    if (!Player.Form().DXDraw.DrawReady()) Fail("the headless display did not initialise");
    StartMatch();
    AimX = 400;
    AimY = 300;
    std::mt19937 random(41);
    auto uniform = [&](int32_t Lo, int32_t Hi) {
      return std::uniform_int_distribution<int32_t>(Lo, Hi)(random);
    };
    for (int32_t i = 0; i < Engine().ChildCount(); ++i) {
      TSprite* sprite = Engine().ChildAt(i);
      if (auto* man = dynamic_cast<TMonoSprite*>(sprite)) {
        // Walking, with the whole figure or most of it on the surface.
        FMen.push_back(TManState{man, double(uniform(-250, 690)), double(uniform(10, 480)),
                                 uniform(-410, 389), uniform(10, 509), false, &Pictures().FindImage("man")});
      } else if (auto* flake = dynamic_cast<TSnegSprite*>(sprite)) {
        FFlakes.push_back(TFlakeState{flake, flake->Y});
      } else if (auto* fon = dynamic_cast<TFonSprite*>(sprite)) {
        FForeground = fon;
      }
    }
    if (FMen.size() != SnowmanCount || FFlakes.size() != SnowflakeCount || !FForeground) {
      Fail("the scene is not the game's scene");
    }
    for (int32_t i = 0; i < 1000; ++i) {
      // Ball I of a frame with N balls: the first N / 2 early in their flight (0 to 9 moves
      // done), the rest in their collision phase (10 to 12 moves done: the coming move
      // tests them against the scene).
      FRandomPlaces.push_back(TPoint{uniform(5, 795), uniform(5, 595)});
    }
    FRandSeed = RandSeed;
    FScore = Score = 0;
  }

  TMainForm& Form() { return Player.Form(); }
  TSpriteEngine& Engine() { return *Form().DXSpriteEngine.Engine(); }
  TPictureCollection& Pictures() { return Form().ImageList.Items; }
  TSurface& Surface() { return *Form().DXDraw.Surface(); }

  // The scene with N snowballs, as it is before the frame that is timed.
  void Arrange(int32_t N) {
    FBalls.clear();
    const int32_t early = N / 2;
    for (int32_t i = 0; i < N; ++i) {
      const int32_t moves = i < early ? i % 10 : 10 + (i - early) % 3;
      const double distance = 1.0 + 0.5 * moves;
      // What the moves done so far have left: the picture by the rounded distance, the
      // pixel test switched on by the first move.
      TPictureCollectionItem* image =
          moves > 0 ? &Pictures().FindImage("sn" + std::to_string(RoundHalfEven(distance))) : nullptr;
      const TPoint p = FRandomPlaces[static_cast<size_t>(i)];
      FBalls.push_back(TBallState{double(p.X), double(p.Y), distance, moves > 0, image});
    }
    Restore();
  }

  // Back to the arranged state; snowballs killed by the last frame are made again.
  void Restore() {
    for (const TManState& m : FMen) {
      m.Sprite->X = m.X;
      m.Sprite->Y = m.Y;
      m.Sprite->TargetX = m.TargetX;
      m.Sprite->TargetY = m.TargetY;
      m.Sprite->IsHit = m.IsHit;
      m.Sprite->Image = m.Image;
    }
    for (const TFlakeState& f : FFlakes) f.Sprite->Y = f.Y;
    FForeground->Image = &Pictures().FindImage("s1");
    for (int32_t i = 0; i < Engine().ChildCount(); ++i) {
      if (auto* ball = dynamic_cast<TSnSprite*>(Engine().ChildAt(i))) ball->Kill();
    }
    Engine().SweepDead();
    for (const TBallState& b : FBalls) {
      TSnSprite* ball = ThrowSnowball(Engine(), Pictures());
      ball->X = b.X;
      ball->Y = b.Y;
      ball->Distance = b.Distance;
      ball->PixelExact = b.PixelExact;
      ball->Image = b.Image;
    }
    RandSeed = FRandSeed;
    Score = FScore;
    AttractMode = false;
    TimeLeft = 60;
    AimX = 400;
    AimY = 300;
  }

  // The frame handler's steps, presentation left out.
  void Move() { Form().DXSpriteEngine.MoveSprites(1); }
  void Sweep() { Form().DXSpriteEngine.SweepDead(); }
  void DrawSprites() {
    Surface().Fill(0);
    Form().DXSpriteEngine.DrawSprites();
  }
  void DrawOverlay() {
    Form().ImageList.Items[0].DrawAdditive(&Surface(), Bounds(AimX, AimY, 45, 45), 0, Form().CrosshairAlpha);
    if (!AttractMode) DrawScoreLine(Canvas, &Surface(), BestScore, Score, TimeLeft);
  }
  void Draw() {
    DrawSprites();
    DrawOverlay();
  }

  // Our steps must be the frame handler's: the same pixels and the same outcome as the real
  // handler from the same state.
  void CheckAgainstFrameHandler() {
    Arrange(kBusySnowballs);
    Form().DXTimerTimer(1);
    const TSurface real = Player.System.LastFrame;
    const int32_t realScore = Score;
    const int32_t realSprites = Engine().SpriteCount();
    Restore();
    Move();
    Sweep();
    Draw();
    if (Score != realScore || Engine().SpriteCount() != realSprites)
      Fail("the frame steps differ in outcome");
    for (int32_t y = 0; y < real.Height(); ++y) {
      if (std::memcmp(real.Row(y), Surface().Row(y), static_cast<size_t>(real.Width()) * 2) != 0) {
        Fail("the frame steps draw differently from the frame handler");
      }
    }
    std::fprintf(stderr, "busy frame: %d sprites after the move, %d drawn, score %d after it\n", realSprites,
                 Engine().DrawnCount(), realScore);
  }

  TScratchDataHome DataHome;
  TReplayPlayer Player{kSeed};
  TCanvas Canvas;

 private:
  std::vector<TManState> FMen;
  std::vector<TFlakeState> FFlakes;
  TFonSprite* FForeground = nullptr;
  std::vector<TBallState> FBalls;
  std::vector<TPoint> FRandomPlaces;
  uint32_t FRandSeed = 0;
  int32_t FScore = 0;
};

// ---- The same frame through SDL ----------------------------------------------------------

struct TSdlFree {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};
using TSdlSurface = std::unique_ptr<SDL_Surface, TSdlFree>;

TSdlSurface MakeSdl(int32_t Width, int32_t Height) {
  TSdlSurface s(SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 16, SDL_PIXELFORMAT_RGB565));
  if (!s) Fail(std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError());
  return s;
}

struct TSdlBlit {
  SDL_Surface* Source;
  int32_t X, Y;
};

class TSdlComposer {
 public:
  explicit TSdlComposer(TGame& Game) : FGame(Game) {
    TPictureCollection& items = Game.Pictures();
    for (int32_t i = 0; i < items.Count(); ++i) {
      TPictureCollectionItem& item = items[i];
      const TSurface* pattern = item.PatternSurface(0);
      if (!pattern || pattern->Empty()) continue;
      TSdlSurface s = MakeSdl(pattern->Width(), pattern->Height());
      for (int32_t y = 0; y < pattern->Height(); ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, pattern->Row(y),
                    static_cast<size_t>(pattern->Width()) * 2);
      }
      if (item.Transparent) {
        SDL_SetColorKey(s.get(), SDL_TRUE, pattern->ColorKey);
        SDL_SetSurfaceRLE(s.get(), 1);
      }
      FSources[&item] = std::move(s);
    }
  }

  // What the sprite tree would draw now, in its order, as SDL blits.
  void Collect() {
    Blits.clear();
    Snowmen.clear();
    TSpriteEngine& engine = FGame.Engine();
    for (TSprite* sprite : engine.DrawOrder()) {
      if (!sprite->Visible || !RectsOverlap(engine.TargetRect(), sprite->GetBounds())) continue;
      if (auto* back = dynamic_cast<TBackgroundSprite*>(sprite)) {
        // The game's backdrop is one surface-sized cell at the origin.
        if (back->X != 0 || back->Y != 0 || back->Image->ImageWidth() != engine.TargetRect().Right ||
            back->Image->ImageHeight() != engine.TargetRect().Bottom) {
          Fail("the backdrop is not one cell at the origin");
        }
        Blits.push_back(TSdlBlit{Source(back->Image), 0, 0});
      } else if (auto* image = dynamic_cast<TImageSprite*>(sprite); image && image->Image) {
        const TRect r = image->ImageRect();
        Blits.push_back(TSdlBlit{Source(image->Image), r.Left, r.Top});
        if (dynamic_cast<TMonoSprite*>(sprite)) Snowmen.push_back(TSnowman{image, Blits.back()});
      }
    }
  }

  void Compose() {
    SDL_FillRect(Target.get(), nullptr, 0);
    Blit(Blits);
  }
  void Blit(const std::vector<TSdlBlit>& List) {
    for (const TSdlBlit& b : List) {
      SDL_Rect r{b.X, b.Y, 0, 0};  // SDL writes the clipped rectangle back
      SDL_BlitSurface(b.Source, nullptr, Target.get(), &r);
    }
  }

  // SDL's frame must be ours, pixel for pixel, and SDL must really have encoded its keys.
  void Check() {
    for (const TSdlBlit& b : Blits) {
      if (SDL_HasColorKey(b.Source) && !(b.Source->flags & SDL_RLEACCEL)) {
        Fail("SDL did not encode a picture with RLE");
      }
    }
    const TSurface& ours = FGame.Surface();
    for (int32_t y = 0; y < ours.Height(); ++y) {
      if (std::memcmp(ours.Row(y),
                      static_cast<uint8_t*>(Target->pixels) + static_cast<size_t>(y) * Target->pitch,
                      static_cast<size_t>(ours.Width()) * 2) != 0) {
        Fail("SDL's frame differs from ours in row " + std::to_string(y));
      }
    }
  }

  struct TSnowman {
    TImageSprite* Sprite;
    TSdlBlit Blit;
  };
  std::vector<TSdlBlit> Blits;
  std::vector<TSnowman> Snowmen;
  TSdlSurface Target = MakeSdl(800, 600);

 private:
  SDL_Surface* Source(TPictureCollectionItem* Item) {
    auto it = FSources.find(Item);
    if (it == FSources.end()) Fail("no SDL copy of picture " + Item->Name);
    return it->second.get();
  }

  TGame& FGame;
  std::map<const TPictureCollectionItem*, TSdlSurface> FSources;
};

// ---- Benchmarks --------------------------------------------------------------------------

TGame* Game = nullptr;
TSdlComposer* Composer = nullptr;

void FrameMoveSweepDraw(benchmark::State& State) {
  Game->Arrange(static_cast<int32_t>(State.range(0)));
  const int64_t texts = Game->Canvas.TextsRendered();
  TUse use;
  for (auto _ : State) {
    Game->Restore();
    TimeOnce(State, use, [] {
      Game->Move();
      Game->Sweep();
      Game->Draw();
    });
    benchmark::DoNotOptimize(Game->Surface().Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
  State.counters["sprites"] = Game->Engine().SpriteCount();
  // The score line's texts are rasterised once and kept while the numbers stay.
  State.counters["texts"] = benchmark::Counter(static_cast<double>(Game->Canvas.TextsRendered() - texts) /
                                               static_cast<double>(State.iterations()));
}

void FrameMove(benchmark::State& State) {
  Game->Arrange(kBusySnowballs);
  TUse use;
  for (auto _ : State) {
    Game->Restore();
    TimeOnce(State, use, [] { Game->Move(); });
  }
  ReportUse(State, use);
}

void FrameSweep(benchmark::State& State) {
  Game->Arrange(kBusySnowballs);
  TUse use;
  for (auto _ : State) {
    Game->Restore();
    Game->Move();
    TimeOnce(State, use, [] { Game->Sweep(); });
  }
  ReportUse(State, use);
}

// The drawing cases draw the busy frame as it stands after its move and sweep; drawing
// changes no state, so the scene is arranged once.
void PrepareBusyDraw() {
  Game->Arrange(kBusySnowballs);
  Game->Move();
  Game->Sweep();
  Composer->Collect();
}

void DrawOurs(benchmark::State& State) {
  PrepareBusyDraw();
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [] { Game->Draw(); });
    benchmark::DoNotOptimize(Game->Surface().Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void DrawOursSprites(benchmark::State& State) {
  PrepareBusyDraw();
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [] { Game->DrawSprites(); });
    benchmark::DoNotOptimize(Game->Surface().Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void DrawSdl(benchmark::State& State) {
  PrepareBusyDraw();
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [] { Composer->Compose(); });
    benchmark::DoNotOptimize(Composer->Target->pixels);
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void SnowmenOurs(benchmark::State& State) {
  PrepareBusyDraw();
  TUse use;
  TSurface& surface = Game->Surface();
  for (auto _ : State) {
    TimeOnce(State, use, [&] {
      for (const auto& m : Composer->Snowmen) m.Sprite->Image->DrawPattern(&surface, m.Blit.X, m.Blit.Y, 0);
    });
    benchmark::DoNotOptimize(surface.Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void SnowmenSdl(benchmark::State& State) {
  PrepareBusyDraw();
  std::vector<TSdlBlit> list;
  for (const auto& m : Composer->Snowmen) list.push_back(m.Blit);
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [&] { Composer->Blit(list); });
    benchmark::DoNotOptimize(Composer->Target->pixels);
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void SurfaceMemcpy(benchmark::State& State) {
  const TSurface from(800, 600, 16);
  TSurface to(800, 600, 16);
  const size_t bytes = static_cast<size_t>(from.Pitch()) * from.Height();
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [&] { std::memcpy(to.Bits(), from.Bits(), bytes); });
    benchmark::DoNotOptimize(to.Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

void SurfaceFill(benchmark::State& State) {
  TSurface to(800, 600, 16);
  TUse use;
  for (auto _ : State) {
    TimeOnce(State, use, [&] { to.Fill(0); });
    benchmark::DoNotOptimize(to.Bits());
    benchmark::ClobberMemory();
  }
  ReportUse(State, use);
}

// ---- Start-up -----------------------------------------------------------------------------

// The game's own share of the start-up: the twenty pictures decoded from the embedded files,
// then turned into pattern surfaces with their key runs (what the display's initialisation
// does). Fresh collections every time, as at a start.
void StartupDecode(benchmark::State& State) {
  for (auto _ : State) {
    TPictureCollection items;
    LoadCatalogue(items);
    benchmark::DoNotOptimize(items.Count());
  }
}

void StartupPrepare(benchmark::State& State) {
  for (auto _ : State) {
    State.PauseTiming();
    auto items = std::make_unique<TPictureCollection>();
    LoadCatalogue(*items);
    State.ResumeTiming();
    items->Initialize();
    benchmark::DoNotOptimize(items->Count());
    State.PauseTiming();
    items.reset();
    State.ResumeTiming();
  }
}

// ---- Pixel test --------------------------------------------------------------------------

struct THitCase {
  std::string Name;
  TPictureCollectionItem* A;
  TPictureCollectionItem* B;
  TPoint OriginA;
  TPoint OriginB;
  bool Expected;
};

// A place for picture A (a snowball) wholly inside picture B where the test answers Want,
// searched from B's middle outwards along the rows; nullopt when there is none.
std::optional<TPoint> FindPlace(TPictureCollectionItem& A, TPictureCollectionItem& B, bool Want) {
  const TRect pa = A.PatternRect(0), pb = B.PatternRect(0);
  for (int32_t y = pb.Height() / 2; y + pa.Height() <= pb.Height(); y += 7) {
    for (int32_t x = 0; x + pa.Width() <= pb.Width(); x += 5) {
      if (PixelHitTest(A.PatternSurface(0), B.PatternSurface(0), pa, pb, TPoint{x, y}, TPoint{0, 0}) ==
          Want) {
        return TPoint{x, y};
      }
    }
  }
  for (int32_t y = 0; y + pa.Height() <= pb.Height(); y += 3) {
    for (int32_t x = 0; x + pa.Width() <= pb.Width(); x += 3) {
      if (PixelHitTest(A.PatternSurface(0), B.PatternSurface(0), pa, pb, TPoint{x, y}, TPoint{0, 0}) ==
          Want) {
        return TPoint{x, y};
      }
    }
  }
  return std::nullopt;
}

std::vector<THitCase> HitCases(TPictureCollection& Pictures, TPictureCollectionItem& Complement) {
  std::vector<THitCase> cases;
  // The pictures of the collision phase: distance 6.5, 7 and 7.5 round to 6, 7 and 8.
  for (const char* ball : {"sn6", "sn7", "sn8"}) {
    for (const char* other : {"s1", "111", "Man"}) {
      TPictureCollectionItem& a = Pictures.FindImage(ball);
      TPictureCollectionItem& b = Pictures.FindImage(other);
      for (bool want : {true, false}) {
        if (const auto place = FindPlace(a, b, want)) {
          cases.push_back(THitCase{std::string(ball) + "_" + other + (want ? "/touching" : "/apart"), &a, &b,
                                   *place, TPoint{0, 0}, want});
        }
      }
    }
  }
  TPictureCollectionItem& man = Pictures.FindImage("Man");
  cases.push_back(THitCase{"Man_complement/worst", &man, &Complement, TPoint{0, 0}, TPoint{0, 0}, false});
  return cases;
}

// The snowman with key and figure swapped: over the snowman it shares no solid pixel.
std::unique_ptr<TPictureCollectionItem> Complement(TPictureCollectionItem& Man) {
  TPicture p = Man.Picture;
  const uint16_t key = RGBTo565(Man.TransparentColor);
  for (size_t i = 0; i < p.RGB.size(); i += 3) {
    const bool solid = RGBTo565(p.RGB[i], p.RGB[i + 1], p.RGB[i + 2]) != key;
    const uint8_t v = solid ? 0 : 255;
    p.RGB[i] = p.RGB[i + 1] = p.RGB[i + 2] = v;
  }
  auto item = std::make_unique<TPictureCollectionItem>("complement", std::move(p), true, TRGB{0, 0, 0});
  item->Initialize();
  return item;
}

// ---- Reporting ---------------------------------------------------------------------------

// A summary of the medians with the targets and the ratios taken in this same run. The frame's
// benchmarks keep their CPU time, allocations and score-line texts per iteration as counters.
void PrintSummary(const TMedians& Medians) {
  const auto cpu = [](const TMedian& M) { return M.Counter("cpu_us", M.CPU); };
  std::printf("\nmedians, microseconds          real        CPU   allocations\n");
  for (const auto& [name, t] : Medians) {
    const double allocations = t.Counter("allocs", -1.0);
    if (allocations >= 0) {
      std::printf("%-28s %10.2f %10.2f %8.1f\n", name.c_str(), t.Real, cpu(t), allocations);
    } else {
      std::printf("%-28s %10.2f %10.2f %8s\n", name.c_str(), t.Real, cpu(t), "-");
    }
  }
  std::printf("\n");
  const auto ratio = [&](const char* Label, const std::string& A, const std::string& B, const char* Target) {
    const auto a = Medians.find(A), b = Medians.find(B);
    if (a == Medians.end() || b == Medians.end() || b->second.Real <= 0 || cpu(b->second) <= 0) return;
    std::printf("%-44s %7.2f (CPU %5.2f)  %s\n", Label, a->second.Real / b->second.Real,
                cpu(a->second) / cpu(b->second), Target);
  };
  const auto value = [&](const char* Label, const std::string& A, const char* Target) {
    const auto a = Medians.find(A);
    if (a == Medians.end()) return;
    std::printf("%-44s %7.1f (CPU %5.1f)  %s\n", Label, a->second.Real, cpu(a->second), Target);
  };
  value("busy frame, move+sweep+draw, us", "frame/move_sweep_draw/20", "target <= 500");
  ratio("SDL composition / our sprites", "draw/SDL", "draw/ours_sprites", "target >= 1.3");
  ratio("SDL composition / our whole drawing", "draw/SDL", "draw/ours", "(with crosshair and score)");
  ratio("SDL snowmen / our snowmen", "snowmen/SDL", "snowmen/ours", "");
  ratio("our sprites / memcpy of one surface", "draw/ours_sprites", "surface/memcpy", "");
  ratio("busy frame / memcpy of one surface", "frame/move_sweep_draw/20", "surface/memcpy", "");
  if (const auto busy = Medians.find("frame/move_sweep_draw/20"); busy != Medians.end()) {
    std::printf("%-44s %7.1f  score-line texts rasterised: %.1f\n", "busy frame, allocations",
                busy->second.Counter("allocs", -1.0), busy->second.Counter("texts", 0.0));
  }
  value("1000 snowballs, us", "frame/move_sweep_draw/1000", "target < 5000");
  const auto at = [&](int N) {
    const auto a = Medians.find("frame/move_sweep_draw/" + std::to_string(N));
    return a == Medians.end() ? -1.0 : a->second.Real;
  };
  if (at(0) >= 0 && at(100) >= 0 && at(1000) >= 0) {
    std::printf("%-44s %7.2f  (0 to 100), %.2f (100 to 1000)\n", "cost per snowball, us",
                (at(100) - at(0)) / 100, (at(1000) - at(100)) / 900);
  }
}

}  // namespace

// The program's own allocator, counting: malloc underneath, so that delete's free matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t Size) {
  Allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(Size != 0 ? Size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* P) noexcept { std::free(P); }
void operator delete(void* P, size_t) noexcept { std::free(P); }
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  TGame game;
  Game = &game;
  game.CheckAgainstFrameHandler();
  TSdlComposer composer(game);
  Composer = &composer;

  // SDL's composition is checked against ours, once for the sprites, before anything is timed.
  PrepareBusyDraw();
  game.DrawSprites();
  composer.Compose();
  composer.Check();

  auto manual = [](benchmark::internal::Benchmark* B) { B->UseManualTime()->Unit(benchmark::kMicrosecond); };
  manual(benchmark::RegisterBenchmark("frame/move_sweep_draw", FrameMoveSweepDraw)
             ->Arg(20)
             ->Arg(0)
             ->Arg(10)
             ->Arg(100)
             ->Arg(1000));
  manual(benchmark::RegisterBenchmark("frame/move", FrameMove));
  // Its timed part is tiny next to the untimed rebuilding of the scene: a fixed count keeps
  // the run short.
  manual(benchmark::RegisterBenchmark("frame/sweep", FrameSweep)->Iterations(2000));
  manual(benchmark::RegisterBenchmark("draw/ours", DrawOurs));
  manual(benchmark::RegisterBenchmark("draw/ours_sprites", DrawOursSprites));
  manual(benchmark::RegisterBenchmark("draw/SDL", DrawSdl));
  manual(benchmark::RegisterBenchmark("snowmen/ours", SnowmenOurs));
  manual(benchmark::RegisterBenchmark("snowmen/SDL", SnowmenSdl));
  manual(benchmark::RegisterBenchmark("surface/memcpy", SurfaceMemcpy));
  manual(benchmark::RegisterBenchmark("surface/fill", SurfaceFill));

  benchmark::RegisterBenchmark("startup/decode_pictures", StartupDecode)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("startup/prepare_pictures", StartupPrepare)->Unit(benchmark::kMillisecond);

  const auto complement = Complement(game.Pictures().FindImage("Man"));
  for (const THitCase& c : HitCases(game.Pictures(), *complement)) {
    TSurface* sa = c.A->PatternSurface(0);
    TSurface* sb = c.B->PatternSurface(0);
    const TRect pa = c.A->PatternRect(0), pb = c.B->PatternRect(0);
    if (PixelHitTest(sa, sb, pa, pb, c.OriginA, c.OriginB) != c.Expected)
      Fail(c.Name + ": unexpected answer");
    benchmark::RegisterBenchmark(("hit/" + c.Name).c_str(), [=](benchmark::State& State) {
      for (auto _ : State) benchmark::DoNotOptimize(PixelHitTest(sa, sb, pa, pb, c.OriginA, c.OriginB));
    })->Unit(benchmark::kMicrosecond);
  }

  const int status = RunBenchmarks(argc, argv, PrintSummary);
  Composer = nullptr;
  Game = nullptr;
  return status;
}
