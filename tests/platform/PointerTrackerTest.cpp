#include <gtest/gtest.h>

#include "platform/window/PointerTracker.h"

namespace {

// The window system's answer to "where is the pointer now", in client pixels.
class TFakeProbe : public IPointerProbe {
 public:
  bool Answers = true;
  int32_t X = 0;
  int32_t Y = 0;
  bool PointerNow(int32_t& OutX, int32_t& OutY) override {
    if (!Answers) return false;
    OutX = X;
    OutY = Y;
    return true;
  }
};

constexpr TWindowLayout kFullScreen{true, 1280, 1024, 800, 600};
// The first window: 800 x 600 with openbox's frame, so a client of 798 x 575.
constexpr TWindowLayout kWindow{false, 798, 575, 800, 600};

TInputEvent Mapped(TPointerTracker& Tracker, int32_t EventX, int32_t EventY) {
  TInputEvent event;
  event.Kind = TInputEvent::TKind::MouseMove;
  Tracker.Map(event, EventX, EventY);
  return event;
}

}  // namespace

// At start-up the window system hands on a position taken while the window still stood at
// its first place (391, 292 for a pointer at 640, 512 on a 1280 x 1024 desktop); the window
// covers the screen by the time it arrives.
TEST(PointerTracker, APositionIsThePointersNowNotTheEventsOwn) {
  TFakeProbe probe;
  TPointerTracker tracker(probe);
  tracker.SetLayout(kFullScreen);
  probe.X = 640;
  probe.Y = 512;
  const TInputEvent event = Mapped(tracker, 391, 292);
  EXPECT_EQ((TPoint{event.X, event.Y}), (TPoint{400, 300}));
  EXPECT_TRUE(event.Inside);
}

TEST(PointerTracker, ThePointerIsMappedWithTheLayoutInForceAroundASwitch) {
  TFakeProbe probe;
  TPointerTracker tracker(probe);
  TInputEvent move;
  tracker.SetLayout(kFullScreen);
  probe.X = 640;
  probe.Y = 512;
  ASSERT_TRUE(tracker.TakeDueMove(move)) << "the first layout makes the first position due";
  EXPECT_EQ((TPoint{move.X, move.Y}), (TPoint{400, 300}));
  EXPECT_EQ(move.Kind, TInputEvent::TKind::MouseMove);
  EXPECT_FALSE(tracker.TakeDueMove(move)) << "one move per change";

  struct Step {
    TWindowLayout Layout;
    int32_t ClientX, ClientY;  // the unmoved pointer, relative to the client area then
    TPoint Expected;
  } steps[] = {
      // To the first window (client at 1, 20): unscaled, centred, cut by 1 and 12 pixels.
      {kWindow, 639, 492, {640, 504}},
      // The player widens it to 1000 x 700: centred with a margin of 100 and 50.
      {{false, 1000, 700, 800, 600}, 639, 492, {539, 442}},
      // Back to full screen: scaled by 1.6 below a bar of 32.
      {kFullScreen, 640, 512, {400, 300}},
      // Full screen on a 1920 x 1080 desktop: scaled by 1.8 beside bars of 240.
      {{true, 1920, 1080, 800, 600}, 960, 540, {400, 300}},
  };
  for (const Step& s : steps) {
    probe.X = s.ClientX;
    probe.Y = s.ClientY;
    tracker.SetLayout(s.Layout);
    ASSERT_TRUE(tracker.TakeDueMove(move)) << s.Layout.ClientWidth << "x" << s.Layout.ClientHeight;
    EXPECT_EQ((TPoint{move.X, move.Y}), s.Expected) << s.Layout.ClientWidth << "x" << s.Layout.ClientHeight;
    EXPECT_TRUE(move.Inside);
    // An event still stamped with the old window's coordinates maps the same.
    const TInputEvent late = Mapped(tracker, 10, 10);
    EXPECT_EQ((TPoint{late.X, late.Y}), s.Expected);
  }
  tracker.SetLayout(tracker.Layout());
  EXPECT_FALSE(tracker.TakeDueMove(move)) << "an unchanged layout makes no move due";
}

TEST(PointerTracker, APointerOutsideTheWindowGetsNoMoveAndIsNotInside) {
  TFakeProbe probe;
  TPointerTracker tracker(probe);
  tracker.SetLayout(kWindow);
  probe.X = 900;  // right of the 798-pixel client
  probe.Y = 100;
  TInputEvent move;
  EXPECT_FALSE(tracker.TakeDueMove(move));
  const TInputEvent event = Mapped(tracker, 900, 100);
  EXPECT_FALSE(event.Inside);
  EXPECT_EQ((TPoint{event.X, event.Y}), (TPoint{901, 112}));
}

TEST(PointerTracker, WithoutAnAnswerTheEventsOwnPositionServes) {
  TFakeProbe probe;
  probe.Answers = false;
  TPointerTracker tracker(probe);
  tracker.SetLayout(kFullScreen);
  TInputEvent move;
  EXPECT_FALSE(tracker.TakeDueMove(move)) << "no position to move to";
  const TInputEvent event = Mapped(tracker, 1280 - 1, 1024 - 33);
  EXPECT_EQ((TPoint{event.X, event.Y}), (TPoint{799, 599}));
  EXPECT_TRUE(event.Inside);
}
