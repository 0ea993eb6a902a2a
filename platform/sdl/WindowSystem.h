// What the SDL backend needs of the window system under SDL, beyond what SDL itself offers.
// One implementation per window system: sdl/x11/ (Linux) and sdl/windows/; the build takes
// the one of the system it builds for.
//
// On X11 that is: an Xlib error handler, so that a window destroyed by another client ends
// the game like its close command instead of ending the program; the window's destruction,
// seen in the raw X events; the pointer read from the X server as each event is delivered;
// the window's name as UTF-8 whatever the locale; whether OpenGL has a graphics device; full
// screen where no window manager runs to grant it; and error messages broken into lines for
// SDL's X11 message box, which never breaks them.
// On Windows the system does all of that itself, or has no such trouble.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <string>

class TWindowSystem {
 public:
  // Before SDL's video starts: hints for SDL's choice of video driver, and handlers that must
  // be in place before it.
  TWindowSystem();
  TWindowSystem(const TWindowSystem&) = delete;
  TWindowSystem& operator=(const TWindowSystem&) = delete;

  // The game's window has been made.
  void Attach(SDL_Window* Window);
  // Whether SDL's renderer will have a graphics device behind it; without one the backend
  // presents into the window's own buffer itself.
  bool HasGraphicsDevice() const;
  // After SDL_SetWindowTitle: what the window system needs beyond it.
  void SetTitle(const std::string& Title);
  // A raw event of the window system (SDL_SYSWMEVENT).
  void Handle(const SDL_SysWMmsg& Message);
  // Whether the window has been destroyed from outside; true once, for the one Quit event.
  bool TakeGone();
  // Whether the window is gone, so that nothing more may be asked of it.
  bool Gone() const;
  // Where the pointer is now, on the desktop and in the window's client area; false when it
  // cannot be asked (then the event's own position serves).
  bool QueryPointer(int32_t& DesktopX, int32_t& DesktopY, int32_t& ClientX, int32_t& ClientY) const;
  // The window has been shown in desktop full screen on Screen, as far as SDL knows. SDL asks
  // the window manager for it; where none runs, the window is made to cover Screen here.
  void CoverScreen(const SDL_Rect& Screen);
  // Just before SDL destroys the window.
  void BeforeDestroy();
  // Text as SDL's message box should get it on the desktop of the window Owner (or the first
  // desktop when Owner is null), so that the box fits there.
  std::string FitMessage(const std::string& Text, SDL_Window* Owner) const;

 private:
  SDL_Window* FWindow = nullptr;
  void* FDisplay = nullptr;   // X11: the Display of the window
  unsigned long FNative = 0;  // X11: the window's id
  bool FGoneReported = false;
};
