// present_probe: a preloaded library that watches the game start and present its frames,
// for tools/measure.sh, which builds it. The game knows nothing of it.
//
//   SNEZHKI_PROBE=/tmp/probe.txt LD_PRELOAD=present_probe.so snezhki
//
// Only a program named snezhki is watched: the preload may be handed to a launcher such as
// /usr/bin/time, which passes it on, so that no further program is started in between.
// Under wine (tools/measure-windows.sh) the preload reaches every process wine starts, and
// only the one wine names snezhki.exe is watched.
// It wraps a few SDL calls (X calls under wine, below) and writes to the file SNEZHKI_PROBE
// names (standard error when unset) one line per event, "WHAT SECONDS.NANOSECONDS [...]" on
// the wall clock (CLOCK_REALTIME, so that a script can compare it with the time it started
// the program):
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
// The Windows build carries its SDL inside the program, out of the preload's reach. Its
// frames reach the X server as images, one a frame: put by wine's X11 driver from the
// window's own buffer, or by Mesa when Direct3D draws through OpenGL on the CPU. Those puts
// (XPutImage, XShmPutImage) are its frames, and the renderer named is the call's. wine puts
// small images of its own as well (the window's icons, 32 x 32 and smaller): a put counts as
// a frame only when it is at least 320 x 240, which every picture of the game is.
#include <SDL.h>
#include <X11/Xlib.h>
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

// The same, for a library that may have come with a dlopen of its own, out of RTLD_NEXT's
// sight (wine's X11 driver brings libX11 and libXext so): then the one already loaded.
template <typename F>
F RealIn(const char* Library, const char* Name) {
  if (const auto real = Real<F>(Name)) return real;
  void* handle = dlopen(Library, RTLD_LAZY | RTLD_NOLOAD);
  return handle != nullptr ? reinterpret_cast<F>(dlsym(handle, Name)) : nullptr;
}

bool Watched() { return std::strcmp(program_invocation_short_name, "snezhki") == 0; }

// Whether this is the Windows build under wine: wine names the process after the program
// once it runs it, long before its first window.
bool WatchedUnderWine() {
  char name[32] = {};
  FILE* comm = std::fopen("/proc/self/comm", "r");
  if (comm == nullptr) return false;
  const bool read = std::fgets(name, sizeof name, comm) != nullptr;
  std::fclose(comm);
  return read && std::strcmp(name, "snezhki.exe\n") == 0;
}

__attribute__((constructor)) void AtLoad() {
  if (Watched()) Line("loaded", Now());
}

__attribute__((destructor)) void AtExit() {
  if (Presents == 0) return;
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

// Whether an image put under wine is one of the game's frames, not an icon.
bool IsFrame(unsigned int Width, unsigned int Height) { return Width >= 320 && Height >= 240; }

extern "C" int XPutImage(Display* XDisplay, Drawable Target, GC Context, XImage* Image, int SrcX, int SrcY,
                         int DstX, int DstY, unsigned int Width, unsigned int Height) {
  static const auto real =
      RealIn<int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int)>(
          "libX11.so.6", "XPutImage");
  static const bool watched = WatchedUnderWine();
  const int result = real(XDisplay, Target, Context, Image, SrcX, SrcY, DstX, DstY, Width, Height);
  if (watched && IsFrame(Width, Height)) Presented("XPutImage");
  return result;
}

extern "C" Bool XShmPutImage(Display* XDisplay, Drawable Target, GC Context, XImage* Image, int SrcX,
                             int SrcY, int DstX, int DstY, unsigned int Width, unsigned int Height,
                             Bool SendEvent) {
  static const auto real =
      RealIn<Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool)>(
          "libXext.so.6", "XShmPutImage");
  static const bool watched = WatchedUnderWine();
  const Bool result =
      real(XDisplay, Target, Context, Image, SrcX, SrcY, DstX, DstY, Width, Height, SendEvent);
  if (watched && IsFrame(Width, Height)) Presented("XShmPutImage");
  return result;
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
