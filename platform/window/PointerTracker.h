// Pointer positions in drawing-surface pixels. The window system stamps its pointer events
// with coordinates of the window as it stood when the event was made, which around a switch
// is not the window that receives it; so a position is read from the pointer as it stands
// when the event is delivered and mapped with the layout in force then.
#pragma once

#include <cstdint>

#include "platform/desktop/System.h"

// How the drawing surface sits in the client area.
struct TWindowLayout {
  bool FullScreen = true;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t SurfaceWidth = 0;
  int32_t SurfaceHeight = 0;
  friend constexpr bool operator==(const TWindowLayout&, const TWindowLayout&) = default;
};

// Asks the window system where the pointer is now.
class IPointerProbe {
 public:
  virtual ~IPointerProbe() = default;
  // The pointer's position in client-area pixels now; false, leaving X and Y alone, when it
  // cannot be asked.
  virtual bool PointerNow(int32_t& X, int32_t& Y) = 0;
};

class TPointerTracker {
 public:
  explicit TPointerTracker(IPointerProbe& Probe) : FProbe(Probe) {}

  // The layout now. A change makes one move due, so that the aim follows the pointer into
  // the new layout even when the pointer itself does not move.
  void SetLayout(const TWindowLayout& Layout);
  const TWindowLayout& Layout() const { return FLayout; }

  // Sets Event's X, Y and Inside for a pointer event whose own client coordinates are
  // EventX, EventY (used only when the probe cannot answer).
  void Map(TInputEvent& Event, int32_t EventX, int32_t EventY);

  // The move due after a layout change, when the pointer is over the client area; false
  // when none is due.
  bool TakeDueMove(TInputEvent& Event);

 private:
  void MapClient(TInputEvent& Event, int32_t X, int32_t Y) const;

  IPointerProbe& FProbe;
  TWindowLayout FLayout;
  bool FMoveDue = false;
};
