#include "platform/sdl/SdlSystem.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/base/Exception.h"
#include "platform/pixels/Scaler.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/window/Presentation.h"

namespace {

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
  // The window system's raw events, for what SDL does not report (see TWindowSystem).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

TSdlSystem::~TSdlSystem() {
  DestroyPresentation();
  if (FWindow) {
    FWindowSystem.BeforeDestroy();
    SDL_DestroyWindow(FWindow);
  }
  SDL_Quit();
}

uint32_t TSdlSystem::Milliseconds() { return FWindowSystem.Milliseconds(); }

uint64_t TSdlSystem::PerformanceCounter() { return SDL_GetPerformanceCounter(); }

bool TSdlSystem::WaitEvent(TInputEvent& Event, int32_t TimeoutMs) {
  const uint32_t start = TimeoutMs > 0 ? SDL_GetTicks() : 0;
  SDL_Event e;
  for (;;) {
    if (FWindowSystem.TakeGone()) {
      // Closed from outside, by whatever means: the same end as the close command, once.
      Event = TInputEvent{};
      Event.Kind = TInputEvent::TKind::Quit;
      return true;
    }
    if (FWindow) {
      WatchFrame();
      FPointer.SetLayout(CurrentLayout());
      if (FPointer.TakeDueMove(Event)) {
        Event.Shift = ModShift(SDL_GetModState()) | ButtonShift(SDL_GetMouseState(nullptr, nullptr));
        return true;
      }
    }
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

bool TSdlSystem::PointerNow(int32_t& X, int32_t& Y) {
  int32_t desktopX = 0, desktopY = 0, clientX = 0, clientY = 0;
  if (!FWindowSystem.QueryPointer(desktopX, desktopY, clientX, clientY)) return false;
  X = clientX;
  Y = clientY;
  return true;
}

TWindowLayout TSdlSystem::CurrentLayout() const {
  TWindowLayout layout;
  layout.FullScreen = FFullScreen;
  SDL_GetWindowSize(FWindow, &layout.ClientWidth, &layout.ClientHeight);
  layout.SurfaceWidth = FSurfaceWidth;
  layout.SurfaceHeight = FSurfaceHeight;
  return layout;
}

int TSdlSystem::SetFullScreen(bool On) {
  int32_t x = 0, y = 0, nowX = 0, nowY = 0, clientX = 0, clientY = 0;
  const bool known = FWindowSystem.QueryPointer(x, y, clientX, clientY);
  const int result = FWindowSystem.SetFullScreen(On);
  if (known && FWindowSystem.QueryPointer(nowX, nowY, clientX, clientY) && (nowX != x || nowY != y))
    SDL_WarpMouseGlobal(x, y);
  return result;
}

bool TSdlSystem::Translate(const SDL_Event& In, TInputEvent& Out) {
  using K = TInputEvent::TKind;
  Out = TInputEvent{};
  switch (In.type) {
    case SDL_QUIT:
      Out.Kind = K::Quit;
      return true;
    case SDL_MOUSEMOTION: {
      // Every position is the pointer's position now, so of motions queued one after the
      // other only the last needs asking.
      SDL_Event next;
      if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
          next.type == SDL_MOUSEMOTION) {
        return false;
      }
      Out.Kind = K::MouseMove;
      FPointer.Map(Out, In.motion.x, In.motion.y);
      Out.Shift = ModShift(SDL_GetModState()) | ButtonShift(In.motion.state);
      return true;
    }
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
      FPointer.Map(Out, In.button.x, In.button.y);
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
      if (In.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        FActive = false;
        // The picture on the screen stays as it is until the game is active again; what is
        // painted over it meanwhile is painted again from this copy.
        if (FShown && !FWindowSystem.ShowsFrames(FFullScreen, FActive)) FKept = *FShown;
      }
      // What the window system showed of the window is gone or out of date: paint it whole,
      // with the next frame, or now from the picture kept while no new frame is shown.
      if (In.window.event == SDL_WINDOWEVENT_EXPOSED || In.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        FPresenter.Invalidate();
        if (FOpen && !FLost && !FKept.Empty() && !FWindowSystem.ShowsFrames(FFullScreen, FActive))
          Show(FKept);
      }
      return false;
    case SDL_SYSWMEVENT:
      if (In.syswm.msg) FWindowSystem.Handle(*In.syswm.msg);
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
  // Made hidden and borderless, where the first window will stand, until it goes full screen.
  SDL_Rect work{0, 0, FModeWidth, FModeHeight};
  SDL_GetDisplayUsableBounds(0, &work);
  FWindow = SDL_CreateWindow(Title.c_str(), work.x, work.y, FModeWidth, FModeHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!FWindow) throw EDisplayError("Primary Surface cannot be made");
  FWindowSystem.Attach(FWindow);
  SetTitle(Title);
  if (!FWindowSystem.HasGraphicsDevice()) {
    // Then we convert and scale the picture ourselves, straight into the window's own buffer
    // (on X11 shared memory with the X server, on Windows a bitmap that GDI copies into the
    // window), which costs a fraction of SDL's software renderer. Without the hint SDL would
    // make that buffer on X11 a texture of an OpenGL renderer drawn on the CPU.
    // SDL_RENDER_DRIVER in the environment still asks for a renderer instead (SDL's software
    // one, unless it names another), and SDL_FRAMEBUFFER_ACCELERATION overrides the hint.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Our scaler in plain C++ (no SSE2 or AVX2 here) is slower than SDL's own stretch.
    if (SDL_getenv("SDL_RENDER_DRIVER") || BestScalerPath() == TScalerPath::Scalar) {
      SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    } else {
      FDirect = true;
    }
  }
}

void TSdlSystem::SetTitle(const std::string& Title) {
  SDL_SetWindowTitle(FWindow, Title.c_str());
  FWindowSystem.SetTitle(Title);
}

bool TSdlSystem::IsFullScreenWindow() const { return FWindow && FWindowSystem.FullScreen(); }

TRect TSdlSystem::OuterRect() const {
  if (IsFullScreenWindow()) {
    // Full screen stands for the display mode, which covers the screen from its top-left.
    SDL_Rect work{0, 0, FModeWidth, FModeHeight};
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(FWindow), 0), &work);
    return FirstWindowRect(TRect{work.x, work.y, work.x + work.w, work.y + work.h}, FModeWidth, FModeHeight);
  }
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  SDL_GetWindowSize(FWindow, &w, &h);
  const TRect client = Bounds(x, y, w, h);
  if (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_BORDERLESS) return client;
  return FPlacer.Outer(client);
}

void TSdlSystem::PlaceClient(const TRect& Client) {
  SDL_SetWindowSize(FWindow, Client.Width(), Client.Height());
  SDL_SetWindowPosition(FWindow, Client.Left, Client.Top);
}

void TSdlSystem::WatchFrame() {
  if (!FPlacer.Waiting() || (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_BORDERLESS)) return;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(FWindow, &top, &left, &bottom, &right) != 0) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(FWindow, &x, &y);
  SDL_GetWindowSize(FWindow, &w, &h);
  TRect client = Bounds(x, y, w, h);
  if (FPlacer.Watch(TFrameExtents{left, top, right, bottom}, client, SDL_GetTicks())) PlaceClient(client);
}

void TSdlSystem::LeaveFullScreen(const TRect& Outer) {
  SetFullScreen(false);
  if (!FWindowSystem.PlacesWindows()) return;
  // Resizable before the frame comes, so the window manager frames it once, with its handles.
  SDL_SetWindowResizable(FWindow, SDL_TRUE);
  SDL_SetWindowBordered(FWindow, SDL_TRUE);
  PlaceClient(FPlacer.Place(Outer));
}

void TSdlSystem::SetBorderStyle(TBorderStyle Style) {
  if (!FWindow) return;
  if (Style == TBorderStyle::bsNone) {
    SDL_SetWindowBordered(FWindow, SDL_FALSE);
    return;
  }
  // The frame comes around the window as it stands now (after full screen, the display
  // mode's rectangle), unless a placement kept from before full screen is given back.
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
  if (Request.FullScreen) {
    FModeWidth = Request.Width;
    FModeHeight = Request.Height;
  }
  MakeWindow(Request.Title);
  SetTitle(Request.Title);
  if (Request.FullScreen) {
    SDL_SetWindowBordered(FWindow, SDL_FALSE);
    if (SetFullScreen(true) != 0) {
      throw EDisplayError("Display mode cannot be changed (" + std::to_string(Request.Width) + "x" +
                          std::to_string(Request.Height) + " " + std::to_string(Request.BitCount) + "bit)");
    }
  } else if (IsFullScreenWindow()) {
    LeaveFullScreen(OuterRect());
  }
  SDL_ShowWindow(FWindow);
  SDL_RaiseWindow(FWindow);
  if (Request.FullScreen) {
    SDL_Rect screen{0, 0, FModeWidth, FModeHeight};
    SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(FWindow), 0), &screen);
    FWindowSystem.CoverScreen(screen);
  }

  // A window system that shows the picture itself needs neither SDL's renderer nor the
  // window's buffer.
  FItself = FWindowSystem.PresentsItself(Request.Width, Request.Height);
  if (FItself) {
    FLost = false;
    FOpen = true;
    SetCursorVisible(Request.CursorVisible);
    return;
  }

  if (FDirect) {
    const SDL_Surface* buffer = SDL_GetWindowSurface(FWindow);
    if (!buffer) throw EDisplayError("Surface cannot be made");
    const SDL_PixelFormat* format = buffer->format;
    if (format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00 &&
        format->Bmask == 0xFF) {
      FPresenter.Invalidate();
      FLost = false;
      FOpen = true;
      SetCursorVisible(Request.CursorVisible);
      return;
    }
    // A window buffer in another format is left to SDL's own software renderer.
    FDirect = false;
  }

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
  FOpen = true;
  SetCursorVisible(Request.CursorVisible);
}

SDL_Texture* TSdlSystem::MakeTexture() {
  SDL_Texture* texture = SDL_CreateTexture(FRenderer, FTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                           FSurfaceWidth, FSurfaceHeight);
  // Copied as it is: no blending, whatever the format.
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return texture;
}

void TSdlSystem::CloseVideo() {
  DestroyPresentation();
  FOpen = false;
  FShown = nullptr;
  FKept = TSurface{};
}

bool TSdlSystem::RestoreVideo() {
  // The window's own buffer is never lost; it is painted whole again after an expose. A
  // window system that shows the picture itself gets it back by itself.
  if (FItself || FDirect) {
    FLost = false;
    return FOpen;
  }
  // A streaming texture is refilled on every present; recreating it is all a reset needs.
  if (!FRenderer) return false;
  if (FTexture) SDL_DestroyTexture(FTexture);
  FTexture = MakeTexture();
  FLost = FTexture == nullptr;
  return !FLost;
}

void TSdlSystem::SetCursorVisible(bool Visible) { SDL_ShowCursor(Visible ? SDL_ENABLE : SDL_DISABLE); }

bool TSdlSystem::Present(const TSurface& Surface) {
  if (!FOpen || FLost || FWindowSystem.Gone()) return false;
  // In full screen nothing new is shown while another window is active.
  if (!FWindowSystem.ShowsFrames(FFullScreen, FActive)) return false;
  FShown = &Surface;
  if (!FKept.Empty()) FKept = TSurface{};
  return Show(Surface);
}

bool TSdlSystem::Show(const TSurface& Surface) {
  if (FItself) return FWindowSystem.Present(Surface);
  return FDirect ? PresentDirect(Surface) : PresentRendered(Surface);
}

bool TSdlSystem::PresentDirect(const TSurface& Surface) {
  // The same buffer until the window changes size; then SDL makes a new one.
  SDL_Surface* buffer = SDL_GetWindowSurface(FWindow);
  if (!buffer) return false;
  if (SDL_MUSTLOCK(buffer) && SDL_LockSurface(buffer) != 0) return false;
  const TRect changed = FPresenter.Present(
      Surface, FFullScreen,
      TPixelTarget{static_cast<uint8_t*>(buffer->pixels), buffer->pitch, buffer->w, buffer->h});
  if (SDL_MUSTLOCK(buffer)) SDL_UnlockSurface(buffer);
  if (changed.Width() <= 0 || changed.Height() <= 0) return true;
  const SDL_Rect rect{changed.Left, changed.Top, changed.Width(), changed.Height()};
  return SDL_UpdateWindowSurfaceRects(FWindow, &rect, 1) == 0;
}

bool TSdlSystem::PresentRendered(const TSurface& Surface) {
  if (!FTexture) return false;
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
  // SDL centres the box on the window it belongs to. The window made early for the icon is
  // hidden and 800 x 600 whatever the desktop's size, so a box over it is put partly beside
  // a smaller desktop; without a window SDL centres it on the first display, where the
  // hidden window also lies.
  SDL_Window* owner = FWindow && !(SDL_GetWindowFlags(FWindow) & SDL_WINDOW_HIDDEN) ? FWindow : nullptr;
  if (!FWindowSystem.ShowError(Title, Text, owner)) std::fprintf(stderr, "%s\n", Text.c_str());
}

std::unique_ptr<ISystem> CreateSdlSystem() { return std::make_unique<TSdlSystem>(); }
