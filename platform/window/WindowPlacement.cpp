#include "platform/window/WindowPlacement.h"

#include <algorithm>

TRect WithFrame(const TRect& Client, const TFrameExtents& Frame) {
  return TRect{Client.Left - Frame.Left, Client.Top - Frame.Top, Client.Right + Frame.Right,
               Client.Bottom + Frame.Bottom};
}

TRect WithoutFrame(const TRect& Outer, const TFrameExtents& Frame) {
  const int32_t left = Outer.Left + Frame.Left;
  const int32_t top = Outer.Top + Frame.Top;
  return Bounds(left, top, std::max(Outer.Right - Frame.Right - left, 1),
                std::max(Outer.Bottom - Frame.Bottom - top, 1));
}

TRect FirstWindowRect(const TRect& WorkArea, int32_t ModeWidth, int32_t ModeHeight) {
  return Bounds(WorkArea.Left, WorkArea.Top, ModeWidth, ModeHeight);
}

TRect TWindowPlacer::Place(const TRect& Outer) {
  FTarget = Outer;
  FWaiting = true;
  FFramed = false;
  FPlacements = 1;
  return WithoutFrame(Outer, FFrame);
}

bool TWindowPlacer::Watch(const TFrameExtents& Frame, TRect& Client, uint32_t NowMs) {
  if (Frame.Empty()) return false;
  if (!FWaiting) {
    FFrame = Frame;
    return false;
  }
  if (!FFramed || Frame != FFrame) {
    FFramed = true;
    FFrame = Frame;
    FSince = NowMs;
  }
  const TRect wanted = WithoutFrame(FTarget, FFrame);
  if (Client != wanted) {
    if (FPlacements >= kMaxPlacements) {
      FWaiting = false;  // the window manager insists: where it keeps the window is where it is
      return false;
    }
    ++FPlacements;
    FSince = NowMs;
    Client = wanted;
    return true;
  }
  if (NowMs - FSince >= kSettleMs) FWaiting = false;
  return false;
}

TRect TWindowPlacer::Outer(const TRect& Client) const {
  // While a placement is watched the window stands where it was put; afterwards wherever the
  // window manager and the player have moved it.
  return FWaiting ? FTarget : WithFrame(Client, FFrame);
}
