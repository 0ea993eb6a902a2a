// Where the game's window stands on the desktop. The first window keeps the rectangle of the
// display mode that full screen stood for; a window that gets its frame keeps the outer
// rectangle it was given, even though the window manager puts the frame around it only later.
#pragma once

#include "platform/base/Rect.h"

// The widths of the window manager's frame on each side of the client area.
struct TFrameExtents {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;

  constexpr bool Empty() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
  friend constexpr bool operator==(const TFrameExtents&, const TFrameExtents&) = default;
};

// The outer rectangle of a client rectangle in this frame.
TRect WithFrame(const TRect& Client, const TFrameExtents& Frame);
// The client rectangle inside an outer one, at least 1 x 1.
TRect WithoutFrame(const TRect& Outer, const TFrameExtents& Frame);

// Full screen stands for a ModeWidth x ModeHeight display mode that covers the screen from its
// top-left corner, so the first window has that rectangle, at the top-left of the work area.
TRect FirstWindowRect(const TRect& WorkArea, int32_t ModeWidth, int32_t ModeHeight);

// Places a framed window by its outer rectangle. The window manager frames the window only
// after it has been placed, may build the frame up in steps (openbox adds the resize handle a
// moment after the title bar) and may move the window on its own once more (back to where it
// stood before full screen). So a placement is watched: while the window is not where it was
// put, it is put there again (kMaxPlacements in all), and until it has stood there in the same
// frame for kSettleMs it counts as standing where it was put, so that saving its placement in
// the meantime gives back the same rectangle.
class TWindowPlacer {
 public:
  static constexpr uint32_t kSettleMs = 250;
  static constexpr int32_t kMaxPlacements = 4;

  // The window is to stand at Outer, frame included. Returns the client rectangle to give it
  // now, inside the frame seen last (none before the first).
  TRect Place(const TRect& Outer);
  // The window as it stands at NowMs: its frame (empty: not framed yet) and client rectangle.
  // Returns true, with the client rectangle to give it in Client, when it must be placed again.
  bool Watch(const TFrameExtents& Frame, TRect& Client, uint32_t NowMs);
  // The window's outer rectangle, given its client rectangle now.
  TRect Outer(const TRect& Client) const;
  // Whether a placement is still being watched.
  bool Waiting() const { return FWaiting; }

 private:
  TFrameExtents FFrame;
  TRect FTarget;
  bool FWaiting = false;
  bool FFramed = false;  // the frame has been seen since the placement
  uint32_t FSince = 0;   // when the window last changed frame or was put again
  int32_t FPlacements = 0;
};
