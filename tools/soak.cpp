// soak: runs the real game headless for a long time under seeded random input and reports
// sprite counts and resident memory along the way (see harness/SoakRun.h for the rules it
// checks after every turn, and docs/soak.md for figures).
//
//   soak [FRAMES] [--seed N] [--every N] [--no-rss-check]
//
// FRAMES defaults to 1000000. Every N frames (default FRAMES / 20) one line shows the
// frames, the sprites, the snowballs, the matches and the resident memory. Resident memory
// must not grow by more than 4 MB from the first report to the last; --no-rss-check skips
// that (AddressSanitizer's quarantine grows it by design). Exit status 0 when every check
// held, 1 otherwise. The best-score file lives in a scratch folder for the run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "game/BestScore.h"
#include "harness/Processes.h"
#include "harness/ScratchFolder.h"
#include "harness/SoakRun.h"
#include "platform/base/Convert.h"
#include "platform/services/Files.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: soak [FRAMES] [--seed N] [--every N] [--no-rss-check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t frames = 1000000;
  uint64_t seed = 1;
  int64_t every = 0;
  bool rssCheck = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
      every = std::strtoll(argv[++i], nullptr, 10);
    } else if (std::strcmp(argv[i], "--no-rss-check") == 0) {
      rssCheck = false;
    } else if (argv[i][0] != '-') {
      frames = std::strtoll(argv[i], nullptr, 10);
    } else {
      return Usage();
    }
  }
  if (frames <= 0) return Usage();
  if (every <= 0) every = std::max<int64_t>(1, frames / 20);

  try {
    TScratchDataHome dataHome;
    TSoakRun run(static_cast<uint32_t>(seed * 2654435761u), seed);
    const auto start = std::chrono::steady_clock::now();
    long firstKB = -1, lastKB = 0, peakKB = 0;
    std::printf("%10s %8s %9s %8s %8s %10s\n", "frames", "sprites", "snowballs", "matches", "best", "RSS KB");
    int64_t nextReport = every;
    bool ok = true;
    while (run.Figures().Frames < frames) {
      if (!run.Step()) {
        ok = false;
        break;
      }
      if (run.Figures().Frames >= nextReport) {
        nextReport += every;
        lastKB = ResidentKB();
        if (firstKB < 0) firstKB = lastKB;
        peakKB = std::max(peakKB, lastKB);
        const TSoakFigures& f = run.Figures();
        const int32_t sprites = run.Player.Form().DXSpriteEngine.Engine()->SpriteCount();
        std::printf("%10lld %8d %9d %8lld %8d %10ld\n", static_cast<long long>(f.Frames), sprites,
                    sprites - TSoakRun::SceneSprites, static_cast<long long>(f.Matches), f.BestScore, lastKB);
        std::fflush(stdout);
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const TSoakFigures& f = run.Figures();
    std::printf(
        "turns %lld, frames %lld, moves %lld, presses %lld, clicks %lld, clock jumps %lld, matches %lld\n"
        "most sprites %d (scene %d + most snowballs %d), best score %d\n"
        "resident memory: first report %ld KB, last %ld KB, peak %ld KB; %.1f s, %.0f frames/s\n",
        static_cast<long long>(f.Turns), static_cast<long long>(f.Frames), static_cast<long long>(f.Moves),
        static_cast<long long>(f.Presses), static_cast<long long>(f.Clicks), static_cast<long long>(f.Jumps),
        static_cast<long long>(f.Matches), f.MaxSprites, TSoakRun::SceneSprites, f.MaxSnowballs, f.BestScore,
        firstKB, lastKB, peakKB, seconds, f.Frames / seconds);
    if (!ok) {
      std::printf("FAILED: %s\n", f.Failure.c_str());
      return 1;
    }
    // The file holds what the game holds.
    const int32_t saved = StrToInt(ReadWholeFile(BestScorePath()));
    if (saved != f.BestScore) {
      std::printf("FAILED: the best-score file holds %d, the game %d\n", saved, f.BestScore);
      return 1;
    }
    if (rssCheck && lastKB - firstKB > 4096) {
      std::printf("FAILED: resident memory grew by %ld KB\n", lastKB - firstKB);
      return 1;
    }
    std::printf("passed\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soak: %s\n", e.what());
    return 1;
  }
}
