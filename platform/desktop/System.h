// The services of the desktop behind the game: clock, input events, presentation and the
// error box. The SDL backend (platform/sdl) serves a real window; the headless backend
// (platform/headless) serves tests and tools with a manual clock and injected events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/Rect.h"
#include "platform/desktop/Input.h"
#include "platform/pixels/Surface.h"

// How the display wants to be shown.
struct TVideoRequest {
  bool FullScreen = true;
  int32_t Width = 800;  // full screen: the mode; window: the drawing surface's size
  int32_t Height = 600;
  int32_t BitCount = 16;
  bool CursorVisible = false;
  std::string Title;
};

// Where a window stands: the outer rectangle of the normal (not full-screen) window.
struct TWindowPlacement {
  int32_t Length = 44;
  TRect NormalPosition;
};

enum class TBorderStyle { bsNone, bsSizeable };

class ISystem {
 public:
  virtual ~ISystem() = default;

  // A millisecond clock that wraps at 2^32.
  virtual uint32_t Milliseconds() = 0;
  // The high-resolution counter, or 0 when the machine has none.
  virtual uint64_t PerformanceCounter() = 0;

  // Takes the next input event, waiting at most TimeoutMs (0: only what is queued,
  // negative: until one comes). False when none came.
  virtual bool WaitEvent(TInputEvent& Event, int32_t TimeoutMs) = 0;

  // Opens the presentation (window or full screen). Raises EDisplayError with the
  // display's message when it cannot be made.
  virtual void OpenVideo(const TVideoRequest& Request) = 0;
  virtual void CloseVideo() = 0;
  virtual bool VideoOpen() const = 0;
  // Whether the presentation has lost its textures or device since the last restore.
  virtual bool VideoLost() const = 0;
  // Tries to get lost textures back; true when the presentation is usable again.
  virtual bool RestoreVideo() = 0;
  virtual void SetCursorVisible(bool Visible) = 0;
  // Shows the surface. Returns false when nothing could be shown.
  virtual bool Present(const TSurface& Surface) = 0;

  // The form window's frame: none (full screen) or a sizeable frame. A window that gets its
  // frame keeps its outer size and position; the client area shrinks by the frame.
  virtual void SetBorderStyle(TBorderStyle Style) = 0;
  // The window's placement; false when there is no window to ask.
  virtual bool GetWindowPlacement(TWindowPlacement& Placement) = 0;
  virtual void SetWindowPlacement(const TWindowPlacement& Placement) = 0;

  // The window's icon, Width x Height pixels of 4 bytes R, G, B, A, top row first.
  virtual void SetWindowIcon(int32_t /*Width*/, int32_t /*Height*/, const uint8_t* /*RGBA*/) {}

  // The standard error box: Text already carries its full stop. Blocks until closed.
  virtual void ShowError(const std::string& Title, const std::string& Text) = 0;
};
