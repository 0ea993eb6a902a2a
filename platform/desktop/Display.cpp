/*
 * Opens and closes the video output together with a 16-bit drawing surface, and tells listeners
 * and the On... callbacks about it. Initialize first finalises, then opens, notifies and refills;
 * Finalize undoes this, also after a failed opening. PresentFrame goes through DrawReady, which
 * tries to restore a lost output before anything is shown. FInitialized and FInTransition together
 * decide whether drawing is allowed and whether Finalize has work to do.
 */
#include "platform/desktop/Display.h"

#include <algorithm>

#include "platform/base/Exception.h"

namespace {

// Options that belong to full screen fall away in a window, and 3-D hardware never applies.
TDXDrawOptions Derive(TDXDrawOptions Options) {
  TDXDrawOptions effective = Options & ~doHardware;
  // With the default options 31 becomes 15; without doFullScreen 30 becomes 14 and then 4, which
  // is doCenter alone.
  if (!(Options & doFullScreen)) effective &= ~(doAllowReboot | doFlip);
  return effective;
}

}  // namespace

TDXDraw::TDXDraw(ISystem& System) : FSystem(System) { FEffective = Derive(FOptions); }

TDXDraw::~TDXDraw() {
  Finalize();
  // Listeners forget us; they may unregister themselves while being told.
  const auto listeners = FListeners;
  for (IDisplayListener* listener : listeners) listener->DisplayNotify(TDisplayNotice::Destroying);
  FListeners.clear();
}

void TDXDraw::SetOptions(TDXDrawOptions Value) {
  FOptions = Value;
  // While initialised, the options in force stay as they were until Finalize derives them again.
  if (!FInitialized) FEffective = Derive(FOptions);
}

void TDXDraw::Notify(TDisplayNotice Notice) {
  // Looping over a copy lets a listener register or unregister during its notice without
  // invalidating the iterators.
  const auto listeners = FListeners;
  for (IDisplayListener* listener : listeners) listener->DisplayNotify(Notice);
}

void TDXDraw::RegisterNotify(IDisplayListener* Listener) {
  if (std::find(FListeners.begin(), FListeners.end(), Listener) != FListeners.end()) return;
  FListeners.push_back(Listener);
  // A new listener learns the current state at once.
  if (FInitialized) Listener->DisplayNotify(TDisplayNotice::Initialized);
}

void TDXDraw::UnregisterNotify(IDisplayListener* Listener) {
  const auto it = std::find(FListeners.begin(), FListeners.end(), Listener);
  if (it == FListeners.end()) return;
  FListeners.erase(it);
  if (FInitialized) Listener->DisplayNotify(TDisplayNotice::Finalized);
}

void TDXDraw::Initialize() {
  FInitializeAsked = true;
  Finalize();
  // Set after Finalize, which clears it. It lets the Finalize in the catch block pass its guard
  // while FInitialized is still false, and keeps DrawReady false meanwhile.
  FInTransition = true;
  Notify(TDisplayNotice::Initializing);
  try {
    const bool fullScreen = (FOptions & doFullScreen) != 0;
    TVideoRequest request;
    request.FullScreen = fullScreen;
    request.Width = fullScreen ? Display.Width : std::max(SurfaceWidth, 1);
    request.Height = fullScreen ? Display.Height : std::max(SurfaceHeight, 1);
    request.BitCount = Display.BitCount;
    request.CursorVisible = FCursor == TCursor::crDefault;
    request.Title = Title;
    FSystem.OpenVideo(request);
    FSurface = std::make_unique<TSurface>(request.Width, request.Height, 16);
    FSurface->Fill(0);
    ApplyPalette();
  } catch (...) {
    Finalize();
    throw;
  }
  FEffective = Derive(FOptions);
  FInitialized = true;
  FInTransition = false;
  Notify(TDisplayNotice::Initialized);
  FOnInitializeFired = true;
  if (OnInitialize) OnInitialize();
  // Clears the surface once more, so anything OnInitialize drew on it is gone.
  RestoreSurfaces();
}

void TDXDraw::Finalize() {
  if (!FInitialized && !FInTransition) return;
  FInTransition = true;
  // The destructor runs last, even when a callback throws, so OnFinalize and the listeners still
  // find the surface in place.
  struct TFinally {
    TDXDraw& Self;
    ~TFinally() {
      Self.FInitialized = false;
      Self.FInTransition = false;
      Self.FOnInitializeFired = false;
      Self.FEffective = Derive(Self.FOptions);
      Self.FSurface.reset();
      Self.FSystem.CloseVideo();
    }
  } finally{*this};
  // A later window-mode Initialize takes this size: after 800 x 600 full screen the window's
  // surface is 800 x 600 too, not 792 x 481.
  if (FSurface) {
    SurfaceWidth = FSurface->Width();
    SurfaceHeight = FSurface->Height();
  }
  if (FOnInitializeFired && OnFinalize) OnFinalize();
  if (FInitialized) Notify(TDisplayNotice::Finalized);
}

void TDXDraw::RestoreSurfaces() {
  FInTransition = true;
  FSurface->Fill(0);
  Notify(TDisplayNotice::Restored);
  ApplyPalette();
  FInTransition = false;
}

bool TDXDraw::DrawReady() {
  if (!FInitialized || FInTransition || !FSurface) return false;
  if (FSystem.VideoLost()) {
    if (!FSystem.RestoreVideo()) return false;
    RestoreSurfaces();
  }
  // Asked again because the output may be lost anew during the restore; the frame is then skipped
  // and the next call retries.
  return !FSystem.VideoLost();
}

void TDXDraw::PresentFrame() {
  if (!DrawReady()) return;
  FSystem.Present(*FSurface);
}

void TDXDraw::SetCursor(TCursor Value) {
  FCursor = Value;
  if (FSystem.VideoOpen()) FSystem.SetCursorVisible(Value == TCursor::crDefault);
}

void TDXDraw::ApplyPalette() {
  // Our surfaces have 16 bits per pixel: a palette made from ColorTable would change no
  // pixel, so there is nothing to hand to the presentation.
}

void TDXDraw::FormShown() {
  if (AutoInitialize && !FInitializeAsked) Initialize();
}

void TDXDraw::HandleEvent(const TInputEvent& Event) {
  using K = TInputEvent::TKind;
  switch (Event.Kind) {
    case K::MouseMove:
      if (OnMouseMove) OnMouseMove(Event.Shift, Event.X, Event.Y);
      break;
    case K::MouseDown: {
      const bool second = Event.Clicks >= 2;
      // The second press of a double click starts no click.
      if (Event.Button == TMouseButton::mbLeft) FLeftDown = !second && Event.Inside;
      if (OnMouseDown)
        OnMouseDown(Event.Button, Event.Shift | (second ? TShiftState{ssDouble} : TShiftState{0}), Event.X,
                    Event.Y);
      break;
    }
    case K::MouseUp: {
      // Worked out before the flag is cleared below. A press inside and a release outside give no
      // click, and a double click gives just one.
      const bool click = Event.Button == TMouseButton::mbLeft && FLeftDown && Event.Inside;
      if (Event.Button == TMouseButton::mbLeft) FLeftDown = false;
      if (click && OnClick) OnClick();
      break;
    }
    case K::SurfacesLost:  // DrawReady notices it through the system and restores
    default:
      break;
  }
}
