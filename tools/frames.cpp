// frames: plays a replay without a window and writes the frames it names.
//
//   frames REPLAY [-o DIR] [--state]
//
// Every "frame NAME" line of the replay (see docs/replays.md) is written as
// DIR/NAME.bmp (24 bits; DIR defaults to the current folder). --state prints the end state
// on standard output, in the form whole-game tests compare. The game runs with a scratch
// data folder, so the best-score file starts at 0 and the player's own is never touched.
// tools/render-pictures.sh turns the pictures of the README into PNG with ImageMagick.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "harness/ReplayPlayer.h"
#include "harness/ScratchFolder.h"

namespace {

// Writes a 16-bit RGB565 frame as a 24-bit BMP; false with SDL's message on failure.
bool SaveFrame(const TSurface& Frame, const std::string& Path, std::string& Error) {
  SDL_Surface* view =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Frame.Bits()), Frame.Width(), Frame.Height(),
                                         16, Frame.Pitch(), SDL_PIXELFORMAT_RGB565);
  if (view == nullptr) {
    Error = SDL_GetError();
    return false;
  }
  SDL_Surface* wide = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_BGR24, 0);
  SDL_FreeSurface(view);
  if (wide == nullptr) {
    Error = SDL_GetError();
    return false;
  }
  const bool saved = SDL_SaveBMP(wide, Path.c_str()) == 0;
  if (!saved) Error = SDL_GetError();
  SDL_FreeSurface(wide);
  return saved;
}

int Usage() {
  std::fprintf(stderr, "usage: frames REPLAY [-o DIR] [--state]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string replayPath;
  std::string dir = ".";
  bool printState = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      dir = argv[++i];
    } else if (std::strcmp(argv[i], "--state") == 0) {
      printState = true;
    } else if (argv[i][0] != '-' && replayPath.empty()) {
      replayPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (replayPath.empty()) return Usage();

  try {
    const TReplay replay = LoadReplay(replayPath);
    TScratchDataHome dataHome;
    int failures = 0;
    const std::string state = PlayReplay(replay, [&](const std::string& Name, const TSurface& Frame) {
      const std::string path = (std::filesystem::path(dir) / (Name + ".bmp")).string();
      std::string error;
      if (SaveFrame(Frame, path, error)) {
        std::fprintf(stderr, "wrote %s\n", path.c_str());
      } else {
        std::fprintf(stderr, "frames: cannot write %s: %s\n", path.c_str(), error.c_str());
        ++failures;
      }
    });
    if (printState) std::fputs(state.c_str(), stdout);
    return failures == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "frames: %s\n", e.what());
    return 1;
  }
}
