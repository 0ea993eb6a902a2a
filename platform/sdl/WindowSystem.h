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
// On Windows the system does all of that itself, or has no such trouble; only whether
// Direct3D, SDL's renderer there, has a graphics device is asked of it. In a browser
// (sdl/web/) the window is the page's canvas: full screen and the error box are the page's.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <memory>
#include <string>

// Declared, not included: on Windows SDL_syswm.h brings in windows.h, whose VK_ macros would
// clash with the game's own key names (platform/desktop/Input.h).
class TSurface;

class TWindowSystem {
 public:
  // Before SDL's video starts: hints for SDL's choice of video driver, and handlers that must
  // be in place before it.
  TWindowSystem();
  ~TWindowSystem();
  TWindowSystem(const TWindowSystem&) = delete;
  TWindowSystem& operator=(const TWindowSystem&) = delete;

  // The game's window has been made.
  void Attach(SDL_Window* Window);
  // The millisecond clock the game's timers run on: SDL's on a desktop; in a page the page's
  // own (performance.now(), in whole milliseconds), so that the page can set a turn of the
  // loop for the very millisecond a frame is due (platform/desktop/web/BrowserLoop.cpp).
  uint32_t Milliseconds() const;
  // Whether the window system shows the drawing surface itself, in a way lighter than any of
  // SDL's, for surfaces of Width x Height: in a page, WebGL takes the RGB565 pixels as they are
  // and the browser scales them. Asked as the video opens; false where SDL's ways serve.
  bool PresentsItself(int32_t Width, int32_t Height);
  // Shows the RGB565 Surface that way; false when it could not this time.
  bool Present(const TSurface& Surface);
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
  // Puts the window into full screen (On) or takes it out of it: SDL's desktop full screen on
  // a desktop; in a page, the page's own, which the browser grants only on a gesture of the
  // player's, so that it may come with the next one. 0 on success, SDL's -1 on failure.
  int SetFullScreen(bool On);
  // Whether the window is in full screen (in a page: asked to be).
  bool FullScreen() const;
  // Whether a new frame is to be shown now, with the game in full screen (FullScreen) and its
  // window active (Focused) or not. On a desktop a full screen shows nothing new while another
  // window is active. A page shows every frame wherever the keyboard focus is (the host page
  // around it, the address bar, another window), and nothing only while it is hidden.
  bool ShowsFrames(bool FullScreen, bool Focused) const;
  // Whether windows are placed and sized by their program, as on a desktop. A page's canvas
  // is not: it keeps the drawing surface's size and the page shows it whole at any size, so a
  // frame, a placement or a size of the window means nothing there.
  bool PlacesWindows() const;
  // The window has been shown in desktop full screen on Screen, as far as SDL knows. SDL asks
  // the window manager for it; where none runs, the window is made to cover Screen here.
  void CoverScreen(const SDL_Rect& Screen);
  // Just before SDL destroys the window.
  void BeforeDestroy();
  // The error box: Text with an error icon and Title as its caption, over the window Owner
  // (null: before there is a window to show it over), until the player closes it. On X11 the
  // text is broken into lines that fit the desktop first; in a page the box is the page's own
  // dialog, and play waits for it. False when no box could be shown.
  bool ShowError(const std::string& Title, const std::string& Text, SDL_Window* Owner) const;

 private:
  SDL_Window* FWindow = nullptr;
  // What a window system keeps of the window beyond SDL's handle (X11: its display, its id,
  // whether its end has been reported), defined with that system's code.
  struct TNative;
  std::unique_ptr<TNative> FNative;
};
