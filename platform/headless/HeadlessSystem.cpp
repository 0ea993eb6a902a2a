/*
 * Plays the desktop from plain fields that the caller sets and reads. The mouse and key helpers
 * put events at the back of one queue, and WaitEvent takes them from the front. With the queue
 * empty, a positive wait moves the clock by the whole timeout, so a loop that sleeps until its
 * next timer reaches it without real time passing. Opening, closing, losing and restoring the
 * video change flags that Present checks before it keeps a frame.
 */
#include "platform/headless/HeadlessSystem.h"

#include "platform/base/Exception.h"

namespace {

TInputEvent MouseEvent(TInputEvent::TKind Kind, int32_t X, int32_t Y, TMouseButton Button, int32_t Clicks) {
  TInputEvent e;
  e.Kind = Kind;
  e.X = X;
  e.Y = Y;
  e.Button = Button;
  e.Clicks = Clicks;
  return e;
}

}  // namespace

void THeadlessSystem::MouseMove(int32_t X, int32_t Y, TShiftState Shift) {
  TInputEvent e = MouseEvent(TInputEvent::TKind::MouseMove, X, Y, TMouseButton::mbLeft, 1);
  e.Shift = Shift;
  Push(e);
}

void THeadlessSystem::MouseDown(int32_t X, int32_t Y, TMouseButton Button, int32_t Clicks) {
  Push(MouseEvent(TInputEvent::TKind::MouseDown, X, Y, Button, Clicks));
}

void THeadlessSystem::MouseUp(int32_t X, int32_t Y, TMouseButton Button) {
  Push(MouseEvent(TInputEvent::TKind::MouseUp, X, Y, Button, 1));
}

void THeadlessSystem::Click(int32_t X, int32_t Y) {
  MouseDown(X, Y);
  MouseUp(X, Y);
}

void THeadlessSystem::KeyDown(uint16_t Key, TShiftState Shift) {
  TInputEvent e;
  e.Kind = TInputEvent::TKind::KeyDown;
  e.Key = Key;
  e.Shift = Shift;
  Push(e);
}

bool THeadlessSystem::WaitEvent(TInputEvent& Event, int32_t TimeoutMs) {
  if (Events.empty()) {
    // Nobody else can move this clock: a wait for time passes the time at once.
    if (TimeoutMs > 0) Now += static_cast<uint32_t>(TimeoutMs);
    // A zero or negative timeout comes back with the clock unmoved.
    return false;
  }
  Event = Events.front();
  Events.pop_front();
  return true;
}

// The request is recorded before the failure check, so it can be read after a refused opening too;
// FOpen, OpenCount and CursorVisible then keep their former values.
void THeadlessSystem::OpenVideo(const TVideoRequest& Request) {
  LastRequest = Request;
  if (!FailOpen.empty()) throw EDisplayError(FailOpen);
  FOpen = true;
  ++OpenCount;
  CursorVisible = Request.CursorVisible;
}

void THeadlessSystem::CloseVideo() { FOpen = false; }

bool THeadlessSystem::RestoreVideo() {
  if (RefuseRestore) return false;
  LoseSurfaces = false;
  return true;
}

bool THeadlessSystem::Present(const TSurface& Surface) {
  if (!FOpen || LoseSurfaces) return false;
  LastFrame = Surface;
  ++PresentedFrames;
  return true;
}

void THeadlessSystem::ShowError(const std::string& /*Title*/, const std::string& Text) {
  Errors.push_back(Text);
}

bool THeadlessSystem::GetWindowPlacement(TWindowPlacement& Placement) {
  Placement.NormalPosition = Window;
  return true;
}
