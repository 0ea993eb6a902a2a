// A desktop without a window, for tests and tools: the clock moves only when told, input
// events are queued by hand, presented frames are kept for reading, error boxes are
// recorded instead of shown.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/desktop/System.h"

class THeadlessSystem : public ISystem {
 public:
  // The clock. Starts at Now; Advance adds milliseconds (wrapping at 2^32).
  uint32_t Now = 0;
  uint64_t Counter = 0x12345678;  // what PerformanceCounter answers
  void Advance(uint32_t Milliseconds) { Now += Milliseconds; }

  // Input: queued events are taken in order by the application's loop.
  std::deque<TInputEvent> Events;
  void Push(const TInputEvent& Event) { Events.push_back(Event); }
  void MouseMove(int32_t X, int32_t Y, TShiftState Shift = 0);
  void MouseDown(int32_t X, int32_t Y, TMouseButton Button = TMouseButton::mbLeft, int32_t Clicks = 1);
  void MouseUp(int32_t X, int32_t Y, TMouseButton Button = TMouseButton::mbLeft);
  // A press and a release of the left button at one place.
  void Click(int32_t X, int32_t Y);
  void KeyDown(uint16_t Key, TShiftState Shift = 0);

  // Presentation: every presented frame is copied here.
  TSurface LastFrame;
  int32_t PresentedFrames = 0;
  bool CursorVisible = true;
  TVideoRequest LastRequest;
  int32_t OpenCount = 0;
  // Makes the next OpenVideo calls fail with this message (empty: succeed).
  std::string FailOpen;
  // Reports the surfaces lost until RestoreVideo succeeds.
  bool LoseSurfaces = false;
  bool RefuseRestore = false;

  // The form window: its frame and its outer rectangle.
  TBorderStyle Border = TBorderStyle::bsNone;
  TRect Window{0, 0, 800, 600};

  // Error boxes, in order, as their text would be shown.
  std::vector<std::string> Errors;

  uint32_t Milliseconds() override { return Now; }
  uint64_t PerformanceCounter() override { return Counter; }
  bool WaitEvent(TInputEvent& Event, int32_t TimeoutMs) override;
  void OpenVideo(const TVideoRequest& Request) override;
  void CloseVideo() override;
  bool VideoOpen() const override { return FOpen; }
  bool VideoLost() const override { return LoseSurfaces; }
  bool RestoreVideo() override;
  void SetCursorVisible(bool Visible) override { CursorVisible = Visible; }
  bool Present(const TSurface& Surface) override;
  void SetBorderStyle(TBorderStyle Style) override { Border = Style; }
  bool GetWindowPlacement(TWindowPlacement& Placement) override;
  void SetWindowPlacement(const TWindowPlacement& Placement) override { Window = Placement.NormalPosition; }
  void ShowError(const std::string& Title, const std::string& Text) override;

 private:
  bool FOpen = false;
};
