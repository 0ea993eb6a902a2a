// The display: the 800 x 600 RGB565 drawing surface, its presentation (full screen or a
// window), initialise and finalise with their events and notices to listeners, and the
// mouse events of the game's drawing area.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/desktop/Input.h"
#include "platform/desktop/System.h"
#include "platform/pixels/Colour.h"
#include "platform/pixels/Surface.h"

enum TDXDrawOption : uint32_t {
  doFullScreen = 1u << 0,
  // doAllowReboot and doHardware are kept so the game's code reads as it was written; they
  // change nothing here: neither the display nor the presentation acts on them (doHardware
  // is never among the options in force).
  doAllowReboot = 1u << 1,
  doCenter = 1u << 2,
  doFlip = 1u << 3,
  doHardware = 1u << 4,
};
using TDXDrawOptions = uint32_t;

// Notices the display sends to its listeners (the picture list and the sprite engine).
enum class TDisplayNotice {
  Destroying,    // the display is going away
  Initializing,  // an initialisation starts
  Initialized,   // the surfaces exist
  Restored,      // the surfaces have been refilled
  Finalized,     // the surfaces are about to go
};

class IDisplayListener {
 public:
  virtual ~IDisplayListener() = default;
  virtual void DisplayNotify(TDisplayNotice Notice) = 0;
};

enum class TCursor { crNone, crDefault };

struct TDisplayMode {
  int32_t Width = 800;
  int32_t Height = 600;
  int32_t BitCount = 16;
  // The Fixed flags are kept so the game's code reads as it was written; they change
  // nothing here: full screen always asks for the one mode above, never for another.
  bool FixedBitCount = true;
  bool FixedRatio = true;
  bool FixedSize = false;
};

class TDXDraw {
 public:
  explicit TDXDraw(ISystem& System);
  ~TDXDraw();
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  // Configured options; the options in force are derived from them on finalise.
  TDXDrawOptions Options() const { return FOptions; }
  void SetOptions(TDXDrawOptions Value);
  TDXDrawOptions EffectiveOptions() const { return FEffective; }

  TDisplayMode Display;
  // Window-mode surface size until the display has once had a drawing surface.
  int32_t SurfaceWidth = 792;
  int32_t SurfaceHeight = 481;
  bool AutoInitialize = true;

  void Initialize();
  void Finalize();
  bool Initialized() const { return FInitialized; }
  // True when the surface can be drawn on and presented now; tries a restore when lost.
  bool DrawReady();
  // The drawing surface, or nullptr while not initialised.
  TSurface* Surface() { return FSurface.get(); }
  void PresentFrame();

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);

  // ColorTable and ApplyPalette are kept so the game's code reads as it was written; they
  // change nothing here: 16-bit surfaces have no palette.
  std::array<TRGBQuad, 256> ColorTable{};
  void ApplyPalette();

  void RegisterNotify(IDisplayListener* Listener);
  void UnregisterNotify(IDisplayListener* Listener);

  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;
  std::function<void()> OnClick;
  std::function<void(TMouseButton, TShiftState, int32_t, int32_t)> OnMouseDown;
  std::function<void(TShiftState, int32_t, int32_t)> OnMouseMove;

  // Called by the application's message dispatch.
  void FormShown();
  void HandleEvent(const TInputEvent& Event);
  std::string Title;

 private:
  void Notify(TDisplayNotice Notice);
  void RestoreSurfaces();

  ISystem& FSystem;
  TDXDrawOptions FOptions = doFullScreen | doAllowReboot | doCenter | doFlip | doHardware;
  TDXDrawOptions FEffective = doFullScreen | doAllowReboot | doCenter | doFlip;
  bool FInitialized = false;
  bool FInTransition = false;  // inside an initialisation, finalisation or restore
  bool FInitializeAsked = false;
  bool FOnInitializeFired = false;
  bool FLeftDown = false;  // a left press over the display that may become a click
  TCursor FCursor = TCursor::crDefault;
  std::unique_ptr<TSurface> FSurface;
  std::vector<IDisplayListener*> FListeners;
};
