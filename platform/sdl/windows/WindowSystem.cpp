#include "platform/sdl/WindowSystem.h"

// Windows keeps its windows to itself, draws its own message boxes, breaking their lines, and
// every Windows machine has a Direct3D device, if only the system's software one: SDL's own
// ways serve, and nothing here needs more of the system.

struct TWindowSystem::TNative {};

TWindowSystem::TWindowSystem() = default;
TWindowSystem::~TWindowSystem() = default;

void TWindowSystem::Attach(SDL_Window* Window) { FWindow = Window; }

bool TWindowSystem::HasGraphicsDevice() const { return true; }

void TWindowSystem::SetTitle(const std::string&) {}

void TWindowSystem::Handle(const SDL_SysWMmsg&) {}

bool TWindowSystem::TakeGone() { return false; }

bool TWindowSystem::Gone() const { return false; }

bool TWindowSystem::QueryPointer(int32_t& DesktopX, int32_t& DesktopY, int32_t& ClientX,
                                 int32_t& ClientY) const {
  if (!FWindow) return false;
  int x = 0, y = 0, left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(FWindow, &left, &top);
  DesktopX = x;
  DesktopY = y;
  ClientX = x - left;
  ClientY = y - top;
  return true;
}

void TWindowSystem::CoverScreen(const SDL_Rect&) {}

void TWindowSystem::BeforeDestroy() {}

int TWindowSystem::SetFullScreen(bool On) {
  return SDL_SetWindowFullscreen(FWindow, On ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool TWindowSystem::FullScreen() const { return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN) != 0; }

uint32_t TWindowSystem::Milliseconds() const { return SDL_GetTicks(); }

bool TWindowSystem::ShowsFrames(bool FullScreen, bool Focused) const { return Focused || !FullScreen; }

// SDL's renderer or the window's own buffer shows the picture.
bool TWindowSystem::PresentsItself(int32_t, int32_t) { return false; }

bool TWindowSystem::Present(const TSurface&) { return false; }

bool TWindowSystem::PlacesWindows() const { return true; }

bool TWindowSystem::ShowError(const std::string& Title, const std::string& Text, SDL_Window* Owner) const {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), Text.c_str(), Owner) == 0;
}
