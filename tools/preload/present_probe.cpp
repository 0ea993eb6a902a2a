// present_probe: a preloaded library that watches the game start and present its frames,
// for tools/measure.sh, which builds it. The game knows nothing of it.
//
//   SNEZHKI_PROBE=/tmp/probe.txt LD_PRELOAD=present_probe.so snezhki
//
// Only a program named snezhki is watched: the preload may be handed to a launcher such as
// /usr/bin/time, which passes it on, so that no further program is started in between.
// It wraps a few SDL calls and writes to the file SNEZHKI_PROBE names (standard error when
// unset) one line per event, "WHAT SECONDS.NANOSECONDS [...]" on the wall clock
// (CLOCK_REALTIME, so that a script can compare it with the time it started the program):
//   loaded T                    the libraries are loaded, constructors run: main is next
//   SDL_Init T1 T2              SDL starts (video: the X connection) from T1 to T2
//   SDL_CreateWindow T1 T2      the window
//   SDL_CreateRenderer T1 T2    the renderer (with OpenGL: the GL driver)
//   first-present T renderer NAME   the first frame shown (its present done), and SDL's
//                               renderer doing it ("window-surface" when the game writes
//                               into the window's own buffer)
//   frame T                     every frame shown, when its present is done
//   presents N T                N frames presented so far, about once a second
//   exit N T                    frames presented in all, when the program ends
// A frame is shown by SDL_RenderPresent, or by SDL_UpdateWindowSurface(Rects) when the
// game writes into the window's buffer itself (SDL's own renderer updates the window inside
// SDL, which the preload does not see, so nothing counts twice).
#include <SDL.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

FILE* Out = nullptr;
long long Presents = 0;
time_t LastReport = 0;

timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

FILE* Output() {
  if (Out == nullptr) {
    const char* path = std::getenv("SNEZHKI_PROBE");
    Out = path != nullptr && *path != '\0' ? std::fopen(path, "w") : nullptr;
    if (Out == nullptr) Out = stderr;
  }
  return Out;
}

void Line(const char* What, const timespec& T) {
  std::fprintf(Output(), "%s %lld.%09ld\n", What, static_cast<long long>(T.tv_sec), T.tv_nsec);
  std::fflush(Output());
}

void Span(const char* What, const timespec& T1, const timespec& T2) {
  std::fprintf(Output(), "%s %lld.%09ld %lld.%09ld\n", What, static_cast<long long>(T1.tv_sec), T1.tv_nsec,
               static_cast<long long>(T2.tv_sec), T2.tv_nsec);
  std::fflush(Output());
}

template <typename F>
F Real(const char* Name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, Name));
}

bool Watched() { return std::strcmp(program_invocation_short_name, "snezhki") == 0; }

__attribute__((constructor)) void AtLoad() {
  if (Watched()) Line("loaded", Now());
}

__attribute__((destructor)) void AtExit() {
  if (Presents == 0 || !Watched()) return;
  const timespec t = Now();
  std::fprintf(Output(), "exit %lld %lld.%09ld\n", Presents, static_cast<long long>(t.tv_sec), t.tv_nsec);
  std::fflush(Output());
}

}  // namespace

extern "C" int SDL_Init(Uint32 Flags) {
  static const auto real = Real<int (*)(Uint32)>("SDL_Init");
  const timespec t1 = Now();
  const int result = real(Flags);
  Span("SDL_Init", t1, Now());
  return result;
}

extern "C" SDL_Window* SDL_CreateWindow(const char* Title, int X, int Y, int W, int H, Uint32 Flags) {
  static const auto real = Real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  const timespec t1 = Now();
  SDL_Window* result = real(Title, X, Y, W, H, Flags);
  Span("SDL_CreateWindow", t1, Now());
  return result;
}

extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* Window, int Index, Uint32 Flags) {
  static const auto real = Real<SDL_Renderer* (*)(SDL_Window*, int, Uint32)>("SDL_CreateRenderer");
  const timespec t1 = Now();
  SDL_Renderer* result = real(Window, Index, Flags);
  Span("SDL_CreateRenderer", t1, Now());
  return result;
}

// One frame shown, by the named presenter.
void Presented(const char* Name) {
  ++Presents;
  const timespec t = Now();
  if (Presents == 1) {
    std::fprintf(Output(), "first-present %lld.%09ld renderer %s\n", static_cast<long long>(t.tv_sec),
                 t.tv_nsec, Name);
  }
  std::fprintf(Output(), "frame %lld.%09ld\n", static_cast<long long>(t.tv_sec), t.tv_nsec);
  if (t.tv_sec != LastReport) {
    LastReport = t.tv_sec;
    std::fprintf(Output(), "presents %lld %lld.%09ld\n", Presents, static_cast<long long>(t.tv_sec),
                 t.tv_nsec);
  }
  std::fflush(Output());
}

extern "C" void SDL_RenderPresent(SDL_Renderer* Renderer) {
  static const auto real = Real<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(Renderer);
  SDL_RendererInfo info{};
  Presented(Presents == 0 && SDL_GetRendererInfo(Renderer, &info) == 0 && info.name ? info.name : "?");
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* Window) {
  static const auto real = Real<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  const int result = real(Window);
  Presented("window-surface");
  return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* Window, const SDL_Rect* Rects, int NumRects) {
  static const auto real = Real<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  const int result = real(Window, Rects, NumRects);
  Presented("window-surface");
  return result;
}
