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
  SDL_Surface* View =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(Frame.Bits()), Frame.Width(), Frame.Height(),
                                         16, Frame.Pitch(), SDL_PIXELFORMAT_RGB565);
  if (View == nullptr) {
    Error = SDL_GetError();
    return false;
  }
  SDL_Surface* Wide = SDL_ConvertSurfaceFormat(View, SDL_PIXELFORMAT_BGR24, 0);
  SDL_FreeSurface(View);
  if (Wide == nullptr) {
    Error = SDL_GetError();
    return false;
  }
  const bool Saved = SDL_SaveBMP(Wide, Path.c_str()) == 0;
  if (!Saved) Error = SDL_GetError();
  SDL_FreeSurface(Wide);
  return Saved;
}

int Usage() {
  std::fprintf(stderr, "usage: frames REPLAY [-o DIR] [--state]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string ReplayPath;
  std::string Dir = ".";
  bool PrintState = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) {
      Dir = argv[++i];
    } else if (std::strcmp(argv[i], "--state") == 0) {
      PrintState = true;
    } else if (argv[i][0] != '-' && ReplayPath.empty()) {
      ReplayPath = argv[i];
    } else {
      return Usage();
    }
  }
  if (ReplayPath.empty()) return Usage();

  try {
    const TReplay Replay = LoadReplay(ReplayPath);
    TScratchDataHome DataHome;
    int Failures = 0;
    const std::string State = PlayReplay(Replay, [&](const std::string& Name, const TSurface& Frame) {
      const std::string Path = (std::filesystem::path(Dir) / (Name + ".bmp")).string();
      std::string Error;
      if (SaveFrame(Frame, Path, Error)) {
        std::fprintf(stderr, "wrote %s\n", Path.c_str());
      } else {
        std::fprintf(stderr, "frames: cannot write %s: %s\n", Path.c_str(), Error.c_str());
        ++Failures;
      }
    });
    if (PrintState) std::fputs(State.c_str(), stdout);
    return Failures == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "frames: %s\n", E.what());
    return 1;
  }
}
