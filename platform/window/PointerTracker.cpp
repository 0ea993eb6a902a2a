/*
 * Maps the pointer's present position through the layout last set, for incoming events and for the
 * one move that a layout change makes due. SetLayout raises that flag and TakeDueMove uses it up.
 */
#include "platform/window/PointerTracker.h"

#include "platform/window/Presentation.h"

void TPointerTracker::SetLayout(const TWindowLayout& Layout) {
  if (Layout == FLayout) return;
  FLayout = Layout;
  FMoveDue = true;
}

void TPointerTracker::Map(TInputEvent& Event, int32_t EventX, int32_t EventY) {
  int32_t x = EventX;
  int32_t y = EventY;
  // A failed probe leaves x and y as they are, so the event's own coordinates remain.
  FProbe.PointerNow(x, y);
  MapClient(Event, x, y);
}

void TPointerTracker::MapClient(TInputEvent& Event, int32_t X, int32_t Y) const {
  Event.Inside = X >= 0 && Y >= 0 && X < FLayout.ClientWidth && Y < FLayout.ClientHeight;
  const TRect shown = ShownRect(FLayout.FullScreen, FLayout.ClientWidth, FLayout.ClientHeight,
                                FLayout.SurfaceWidth, FLayout.SurfaceHeight);
  const TPoint p = ClientToSurface(shown, FLayout.SurfaceWidth, FLayout.SurfaceHeight, X, Y);
  Event.X = p.X;
  Event.Y = p.Y;
}

bool TPointerTracker::TakeDueMove(TInputEvent& Event) {
  if (!FMoveDue) return false;
  // Cleared before the probe: a failed one, or a pointer outside, drops the move.
  FMoveDue = false;
  int32_t x = 0;
  int32_t y = 0;
  if (!FProbe.PointerNow(x, y)) return false;
  Event = TInputEvent{};
  Event.Kind = TInputEvent::TKind::MouseMove;
  MapClient(Event, x, y);
  return Event.Inside;
}
