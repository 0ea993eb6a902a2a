#include "platform/sdl/SdlSystem.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/Exception.h"
#include "platform/Presentation.h"
#include "platform/sdl/SdlBackend.h"

namespace {

// Whether OpenGL on this window's X server can reach a graphics device: through DRI3 or DRI2
// (Mesa, also under XWayland) or NVIDIA's own GLX. Without any of them (Xvfb, VNC servers,
// some remote desktops) Mesa draws OpenGL on the CPU with llvmpipe, which takes some 200 ms
// and 90 MB to start and several times the CPU of presenting the picture ourselves.
// Windows not on X11 are not asked and keep SDL's choice.
bool HasGraphicsDevice(SDL_Window* Window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

TShiftState ModShift(SDL_Keymod Mod) {
  TShiftState s = 0;
  if (Mod & KMOD_SHIFT) s |= ssShift;
  if (Mod & KMOD_ALT) s |= ssAlt;
  if (Mod & KMOD_CTRL) s |= ssCtrl;
  return s;
}

TShiftState ButtonShift(uint32_t Buttons) {
  TShiftState s = 0;
  if (Buttons & SDL_BUTTON_LMASK) s |= ssLeft;
  if (Buttons & SDL_BUTTON_RMASK) s |= ssRight;
  if (Buttons & SDL_BUTTON_MMASK) s |= ssMiddle;
  return s;
}

// Virtual-key codes of the keys the game knows; other keys pass with their ASCII code or 0.
uint16_t VirtualKey(SDL_Keycode Key) {
  switch (Key) {
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    default:
      if (Key >= 'a' && Key <= 'z') return static_cast<uint16_t>(Key - 'a' + 'A');
      if (Key > 0 && Key < 128) return static_cast<uint16_t>(Key);
      return 0;
  }
}

}  // namespace

TSdlSystem::TSdlSystem() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Smooth scaling of the 800 x 600 picture to the screen.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Outside a Wayland session only X11 can show us anything; asking Wayland there merely
  // prints its own complaint.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    throw EDisplayError(std::string("No display can be opened (") + SDL_GetError() + ")");
  }
  // Without a desktop SDL falls back to drivers that show nothing; a game nobody can see
  // would run on unseen, so that counts as no display unless someone asked for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_Quit();
    throw EDisplayError("No display can be opened (neither DISPLAY nor WAYLAND_DISPLAY leads to one)");
  }
}

TSdlSystem::~TSdlSystem() {
  DestroyPresentation();
  if (FWindow) SDL_DestroyWindow(FWindow);
  SDL_Quit();
}

uint32_t TSdlSystem::Milliseconds() { return SDL_GetTicks(); }

uint64_t TSdlSystem::PerformanceCounter() { return SDL_GetPerformanceCounter(); }

bool TSdlSystem::WaitEvent(TInputEvent& Event, int32_t TimeoutMs) {
  const uint32_t start = SDL_GetTicks();
  SDL_Event e;
  for (;;) {
    int got;
    if (TimeoutMs == 0) {
      got = SDL_PollEvent(&e);
    } else if (TimeoutMs < 0) {
      got = SDL_WaitEvent(&e);
    } else {
      const int32_t left = TimeoutMs - static_cast<int32_t>(SDL_GetTicks() - start);
      if (left <= 0) return SDL_PollEvent(&e) && Translate(e, Event);
      got = SDL_WaitEventTimeout(&e, left);
    }
    if (!got) return false;
    if (Translate(e, Event)) return true;
  }
}

void TSdlSystem::MapMouse(int32_t WindowX, int32_t WindowY, int32_t& X, int32_t& Y, bool& Inside) const {
  int ww = 0, wh = 0;
  if (FWindow) SDL_GetWindowSize(FWindow, &ww, &wh);
  Inside = WindowX >= 0 && WindowY >= 0 && WindowX < ww && WindowY < wh;
  const TRect shown = ShownRect(FFullScreen, ww, wh, FSurfaceWidth, FSurfaceHeight);
  const TPoint p = ClientToSurface(shown, FSurfaceWidth, FSurfaceHeight, WindowX, WindowY);
  X = p.X;
  Y = p.Y;
}

bool TSdlSystem::Translate(const SDL_Event& In, TInputEvent& Out) {
  using K = TInputEvent::TKind;
  Out = TInputEvent{};
  switch (In.type) {
    case SDL_QUIT:
      Out.Kind = K::Quit;
      return true;
    case SDL_MOUSEMOTION:
      Out.Kind = K::MouseMove;
      MapMouse(In.motion.x, In.motion.y, Out.X, Out.Y, Out.Inside);
      Out.Shift = ModShift(SDL_GetModState()) | ButtonShift(In.motion.state);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (In.button.button == SDL_BUTTON_LEFT) {
        Out.Button = TMouseButton::mbLeft;
      } else if (In.button.button == SDL_BUTTON_RIGHT) {
        Out.Button = TMouseButton::mbRight;
      } else if (In.button.button == SDL_BUTTON_MIDDLE) {
        Out.Button = TMouseButton::mbMiddle;
      } else {
        return false;
      }
      Out.Kind = In.type == SDL_MOUSEBUTTONDOWN ? K::MouseDown : K::MouseUp;
      MapMouse(In.button.x, In.button.y, Out.X, Out.Y, Out.Inside);
      // SDL counts 3, 4, ... for quick series; only the second press is a double click.
      Out.Clicks = In.button.clicks == 2 ? 2 : 1;
      Out.Shift = ModShift(SDL_GetModState()) | ButtonShift(SDL_GetMouseState(nullptr, nullptr));
      return true;
    }
    case SDL_KEYDOWN:
      Out.Kind = K::KeyDown;
      Out.Key = VirtualKey(In.key.keysym.sym);
      Out.Shift = ModShift(static_cast<SDL_Keymod>(In.key.keysym.mod));
      return Out.Key != 0;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      FLost = true;
      Out.Kind = K::SurfacesLost;
      return true;
    case SDL_WINDOWEVENT:
      // Focus only decides whether a full-screen frame is shown; the form hears nothing of it.
      if (In.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FActive = true;
      if (In.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FActive = false;
      return false;
    default:
      return false;
  }
}

void TSdlSystem::DestroyPresentation() {
  if (FTexture) SDL_DestroyTexture(FTexture);
  if (FRenderer) SDL_DestroyRenderer(FRenderer);
  FTexture = nullptr;
  FRenderer = nullptr;
}

void TSdlSystem::MakeWindow(const std::string& Title) {
  if (FWindow) return;
  // The form's window: 782 x 584 client pixels, centred, until it goes full screen.
  FWindow = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 782, 584,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!FWindow) throw EDisplayError("Primary Surface cannot be made");
  if (!HasGraphicsDevice(FWindow)) {
    // Then SDL's own software renderer presents the picture, straight into the window
    // (without the second hint it would show its window surface through OpenGL again). Both
    // are ordinary hints: SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION in the
    // environment still choose otherwise.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
}

bool TSdlSystem::IsFullScreenWindow() const {
  return FWindow && (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

TRect TSdlSystem::OuterRect() const {
  int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  SDL_GetWindowSize(FWindow, &w, &h);
  if (!(SDL_GetWindowFlags(FWindow) & SDL_WINDOW_BORDERLESS)) {
    SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right);
  }
  return TRect{x - left, y - top, x + w + right, y + h + bottom};
}

void TSdlSystem::LeaveFullScreen(const TRect& Outer) {
  SDL_SetWindowFullscreen(FWindow, 0);
  SDL_SetWindowBordered(FWindow, SDL_TRUE);
  SDL_SetWindowResizable(FWindow, SDL_TRUE);
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_PumpEvents();
  SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right);
  SDL_SetWindowPosition(FWindow, Outer.Left + left, Outer.Top + top);
  SDL_SetWindowSize(FWindow, std::max(Outer.Width() - left - right, 1),
                    std::max(Outer.Height() - top - bottom, 1));
}

void TSdlSystem::SetBorderStyle(TBorderStyle Style) {
  if (!FWindow) return;
  if (Style == TBorderStyle::bsNone) {
    SDL_SetWindowBordered(FWindow, SDL_FALSE);
    return;
  }
  // The frame comes around the window as it stands now (the whole screen after full
  // screen), unless a placement kept from before full screen is given back.
  TRect outer = OuterRect();
  if (FPlacementPending) outer = FPendingPlacement;
  FPlacementPending = false;
  LeaveFullScreen(outer);
}

bool TSdlSystem::GetWindowPlacement(TWindowPlacement& Placement) {
  if (!FWindow) return false;
  Placement.NormalPosition = OuterRect();
  return true;
}

void TSdlSystem::SetWindowPlacement(const TWindowPlacement& Placement) {
  if (!FWindow) return;
  if (IsFullScreenWindow() || (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_BORDERLESS)) {
    // Takes effect when the window gets its frame back.
    FPendingPlacement = Placement.NormalPosition;
    FPlacementPending = true;
    return;
  }
  LeaveFullScreen(Placement.NormalPosition);
}

void TSdlSystem::SetWindowIcon(int32_t Width, int32_t Height, const uint8_t* RGBA) {
  if (!FWindow) MakeWindow("");
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(RGBA), Width, Height, 32,
                                                         Width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(FWindow, icon);
  SDL_FreeSurface(icon);
}

void TSdlSystem::OpenVideo(const TVideoRequest& Request) {
  DestroyPresentation();
  FFullScreen = Request.FullScreen;
  FSurfaceWidth = Request.Width;
  FSurfaceHeight = Request.Height;
  MakeWindow(Request.Title);
  SDL_SetWindowTitle(FWindow, Request.Title.c_str());
  if (Request.FullScreen) {
    SDL_SetWindowBordered(FWindow, SDL_FALSE);
    if (SDL_SetWindowFullscreen(FWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      throw EDisplayError("Display mode cannot be changed (" + std::to_string(Request.Width) + "x" +
                          std::to_string(Request.Height) + " " + std::to_string(Request.BitCount) + "bit)");
    }
  } else if (IsFullScreenWindow()) {
    LeaveFullScreen(OuterRect());
  }
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);

  FRenderer = SDL_CreateRenderer(FWindow, -1, 0);
  if (!FRenderer) throw EDisplayError("Primary Surface cannot be made");
  // The texture takes the window's own pixel format, so that a renderer drawing on the CPU
  // copies or scales it straight into the window; from 16 bits it would go through a
  // converted copy made afresh in every frame. OpenGL keeps no 16-bit textures either.
  const uint32_t windowFormat = SDL_GetWindowPixelFormat(FWindow);
  FTextureFormat = windowFormat != SDL_PIXELFORMAT_UNKNOWN && !SDL_ISPIXELFORMAT_INDEXED(windowFormat) &&
                           !SDL_ISPIXELFORMAT_ALPHA(windowFormat)
                       ? windowFormat
                       : uint32_t{SDL_PIXELFORMAT_RGB565};
  FTexture = MakeTexture();
  if (!FTexture) {
    DestroyPresentation();
    throw EDisplayError("Surface cannot be made");
  }
  FLost = false;
  SetCursorVisible(Request.CursorVisible);
}

SDL_Texture* TSdlSystem::MakeTexture() {
  SDL_Texture* texture = SDL_CreateTexture(FRenderer, FTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                           FSurfaceWidth, FSurfaceHeight);
  // Copied as it is: no blending, whatever the format.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

void TSdlSystem::CloseVideo() { DestroyPresentation(); }

bool TSdlSystem::RestoreVideo() {
  // A streaming texture is refilled on every present; recreating it is all a reset needs.
  if (!FRenderer) return false;
  if (FTexture) SDL_DestroyTexture(FTexture);
  FTexture = MakeTexture();
  FLost = FTexture == nullptr;
  return !FLost;
}

void TSdlSystem::SetCursorVisible(bool Visible) { SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE); }

bool TSdlSystem::Present(const TSurface& Surface) {
  if (!FTexture || FLost) return false;
  // In full screen nothing is shown while another window is active.
  if (FFullScreen && !FActive) return false;
  if (FTextureFormat == SDL_PIXELFORMAT_RGB565) {
    if (SDL_UpdateTexture(FTexture, nullptr, Surface.Bits(), Surface.Pitch()) != 0) return false;
  } else {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(FTexture, nullptr, &pixels, &pitch) != 0) return false;
    const int converted = SDL_ConvertPixels(Surface.Width(), Surface.Height(), SDL_PIXELFORMAT_RGB565,
                                            Surface.Bits(), Surface.Pitch(), FTextureFormat, pixels, pitch);
    SDL_UnlockTexture(FTexture);
    if (converted != 0) return false;
  }
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(FRenderer, &ow, &oh);
  const TRect shown = ShownRect(FFullScreen, ow, oh, Surface.Width(), Surface.Height());
  // Only the bars are painted black: the picture covers the rest, and clearing all of a
  // full screen first would cost a pass over every one of its pixels in every frame.
  std::array<TRect, 4> bars;
  const int32_t barCount = BarRects(shown, ow, oh, bars);
  if (barCount > 0) {
    std::array<SDL_Rect, 4> rects;
    for (int32_t i = 0; i < barCount; ++i) {
      const TRect& bar = bars[static_cast<size_t>(i)];
      rects[static_cast<size_t>(i)] = SDL_Rect{bar.Left, bar.Top, bar.Width(), bar.Height()};
    }
    SDL_SetRenderDrawColor(FRenderer, 0, 0, 0, 255);
    SDL_RenderFillRects(FRenderer, rects.data(), barCount);
  }
  const SDL_Rect dst{shown.Left, shown.Top, shown.Width(), shown.Height()};
  SDL_RenderCopy(FRenderer, FTexture, nullptr, &dst);
  SDL_RenderPresent(FRenderer);
  return true;
}

void TSdlSystem::ShowError(const std::string& Title, const std::string& Text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), Text.c_str(), FWindow) != 0) {
    std::fprintf(stderr, "%s\n", Text.c_str());
  }
}

std::unique_ptr<ISystem> CreateSdlSystem() { return std::make_unique<TSdlSystem>(); }
