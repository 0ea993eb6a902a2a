// Shows the 16-bit drawing surface in a 32-bit window buffer (0x00RRGGBB pixels) that the
// window system copies to the screen: the picture converted, and scaled in full screen, with
// black bars around it. The bars are painted only when the buffer is new or was shown over;
// otherwise a frame writes the picture alone and shows the rows it lies in.
#pragma once

#include <cstdint>

#include "platform/base/Rect.h"
#include "platform/pixels/Scaler.h"
#include "platform/pixels/Surface.h"

// A window buffer of XRGB8888 pixels.
struct TPixelTarget {
  uint8_t* Pixels = nullptr;
  int32_t Pitch = 0;  // bytes
  int32_t Width = 0;
  int32_t Height = 0;
};

class TWindowPresenter {
 public:
  // The buffer's contents no longer reach the screen whole (the window was exposed or
  // remade): the next frame paints and shows all of it.
  void Invalidate() { FWhole = true; }

  // Paints the 16-bit Surface into Target as FullScreen asks and returns the rectangle of
  // Target to copy to the screen: all of it after Invalidate or a change of buffer or layout,
  // otherwise the rows the picture lies in (empty when there is nothing to show). Surface is
  // only read.
  TRect Present(const TSurface& Surface, bool FullScreen, const TPixelTarget& Target);

 private:
  TScaler FScaler;
  TPixelTarget FLast;
  TRect FLastShown;
  bool FWhole = true;
};
