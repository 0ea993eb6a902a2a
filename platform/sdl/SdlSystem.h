// The SDL backend behind CreateSdlSystem (SdlBackend.h), for this folder alone: one window
// that is either borderless desktop full screen, with the drawing surface scaled to fit and
// black bars, or a sizeable window with the surface shown unscaled and centred. Mouse
// positions are handed on in drawing-surface pixels.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/desktop/System.h"
#include "platform/sdl/WindowSystem.h"
#include "platform/window/PointerTracker.h"
#include "platform/window/WindowPlacement.h"
#include "platform/window/WindowPresenter.h"

class TSdlSystem : public ISystem, private IPointerProbe {
 public:
  // Starts SDL's video; raises EDisplayError when there is no usable display.
  TSdlSystem();
  ~TSdlSystem() override;
  TSdlSystem(const TSdlSystem&) = delete;
  TSdlSystem& operator=(const TSdlSystem&) = delete;

  uint32_t Milliseconds() override;
  uint64_t PerformanceCounter() override;
  bool WaitEvent(TInputEvent& Event, int32_t TimeoutMs) override;
  void OpenVideo(const TVideoRequest& Request) override;
  void CloseVideo() override;
  bool VideoOpen() const override { return FOpen; }
  bool VideoLost() const override { return FLost; }
  bool RestoreVideo() override;
  void SetCursorVisible(bool Visible) override;
  bool Present(const TSurface& Surface) override;
  void SetBorderStyle(TBorderStyle Style) override;
  bool GetWindowPlacement(TWindowPlacement& Placement) override;
  void SetWindowPlacement(const TWindowPlacement& Placement) override;
  void SetWindowIcon(int32_t Width, int32_t Height, const uint8_t* RGBA) override;
  void ShowError(const std::string& Title, const std::string& Text) override;

 private:
  bool Translate(const SDL_Event& In, TInputEvent& Out);
  bool PointerNow(int32_t& X, int32_t& Y) override;
  // Into or out of desktop full screen. SDL puts the pointer back at its old window
  // coordinates in the changed window; we put it back where it was on the desktop.
  int SetFullScreen(bool On);
  TWindowLayout CurrentLayout() const;
  // Gives a placement that waited for the window's frame its client rectangle in that frame.
  void WatchFrame();
  void PlaceClient(const TRect& Client);
  // Presenting through SDL's renderer, or straight into the window's own buffer.
  bool Show(const TSurface& Surface);
  bool PresentRendered(const TSurface& Surface);
  bool PresentDirect(const TSurface& Surface);
  void DestroyPresentation();
  // The streaming texture the surface is copied into, in FTextureFormat.
  SDL_Texture* MakeTexture();
  void MakeWindow(const std::string& Title);
  void SetTitle(const std::string& Title);
  bool IsFullScreenWindow() const;
  // Gives the window a frame and puts its outer rectangle at Outer.
  void LeaveFullScreen(const TRect& Outer);
  TRect OuterRect() const;

  // First, so that it is in place before SDL's video starts.
  TWindowSystem FWindowSystem;
  SDL_Window* FWindow = nullptr;
  // The window system shows the picture itself (TWindowSystem::PresentsItself); or, without a
  // graphics device, it goes straight into the window's buffer (see MakeWindow); otherwise
  // through SDL's renderer.
  bool FItself = false;
  bool FDirect = false;
  bool FOpen = false;
  TWindowPresenter FPresenter;
  SDL_Renderer* FRenderer = nullptr;
  SDL_Texture* FTexture = nullptr;
  uint32_t FTextureFormat = 0;
  bool FFullScreen = true;
  bool FActive = true;
  // The drawing surface as last presented (the display's own, until the video closes), and a
  // copy of the picture it showed, taken when new frames stop being shown: what the window
  // system asks to be painted again meanwhile is painted from it.
  const TSurface* FShown = nullptr;
  TSurface FKept;
  bool FLost = false;
  int32_t FSurfaceWidth = 0;
  int32_t FSurfaceHeight = 0;
  int32_t FModeWidth = 800;
  int32_t FModeHeight = 600;
  bool FPlacementPending = false;
  TRect FPendingPlacement;
  TWindowPlacer FPlacer;
  TPointerTracker FPointer{*this};
};
