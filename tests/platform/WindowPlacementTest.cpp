#include <gtest/gtest.h>

#include "platform/window/WindowPlacement.h"

namespace {

// openbox's frame: a title bar of 20, a resize handle of 5 below, 1 on the sides.
constexpr TFrameExtents kFrame{1, 20, 1, 5};

}  // namespace

TEST(WindowPlacement, FirstWindowHasTheModesRectangleAtTheWorkAreasTopLeft) {
  struct Case {
    TRect WorkArea;
    TRect Expected;
  } cases[] = {
      {{0, 0, 1280, 1024}, {0, 0, 800, 600}},        {{0, 0, 1920, 1080}, {0, 0, 800, 600}},
      {{0, 30, 1920, 1080}, {0, 30, 800, 630}},       // below a panel at the top
      {{64, 0, 1920, 1080}, {64, 0, 864, 600}},       // beside a panel on the left
      {{0, 0, 800, 600}, {0, 0, 800, 600}},           // the screen of the mode itself
      {{1280, 0, 2560, 1024}, {1280, 0, 2080, 600}},  // on a second screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstWindowRect(c.WorkArea, 800, 600), c.Expected) << c.WorkArea.Left << "," << c.WorkArea.Top;
  }
}

TEST(WindowPlacement, FramesAddAndTakeAwayTheirWidths) {
  const TRect client{1, 20, 799, 595};
  EXPECT_EQ(WithFrame(client, kFrame), (TRect{0, 0, 800, 600}));
  EXPECT_EQ(WithoutFrame(TRect{0, 0, 800, 600}, kFrame), client);
  // A frame wider than the rectangle still leaves a client of one pixel.
  EXPECT_EQ(WithoutFrame(TRect{10, 10, 12, 12}, kFrame), (TRect{11, 30, 12, 31}));
}

// The window is put at 800 x 600 before its first frame is known; the frame comes late and in
// two steps, and the window manager first puts the frame (not the client) where the client
// was asked to go. Saving and restoring the placement, however often, gives the same rectangle.
TEST(WindowPlacement, RoundTripsKeepTheRectangleWhenTheFrameArrivesLate) {
  TWindowPlacer placer;
  const TRect target{0, 0, 800, 600};
  TRect client = placer.Place(target);
  EXPECT_EQ(client, target) << "no frame is known yet, so the client is asked for the whole rectangle";
  // Saved before the window manager has framed it: the rectangle it was put at, not one that
  // grows by a frame at every round trip.
  EXPECT_EQ(placer.Outer(client), target);
  EXPECT_FALSE(placer.Watch(TFrameExtents{}, client, 10));
  EXPECT_EQ(placer.Outer(client), target);

  // The title bar comes: the window manager has pushed the client down and right.
  client = TRect{1, 20, 801, 620};
  ASSERT_TRUE(placer.Watch(TFrameExtents{1, 20, 1, 1}, client, 20));
  EXPECT_EQ(client, (TRect{1, 20, 799, 599}));
  EXPECT_EQ(placer.Outer(client), target);
  // Then the resize handle below: placed again.
  ASSERT_TRUE(placer.Watch(kFrame, client, 50));
  EXPECT_EQ(client, (TRect{1, 20, 799, 595}));
  EXPECT_FALSE(placer.Watch(kFrame, client, 60));
  EXPECT_TRUE(placer.Waiting());
  EXPECT_FALSE(placer.Watch(kFrame, client, 50 + TWindowPlacer::kSettleMs));
  EXPECT_FALSE(placer.Waiting());
  EXPECT_EQ(placer.Outer(client), target);

  // Sixty round trips: save, full screen, restore. The frame is known now, so each restore
  // asks for the right client at once; the window manager's late answers change nothing.
  uint32_t now = 1000;
  for (int trip = 0; trip < 60; ++trip) {
    const TRect saved = placer.Outer(client);
    client = placer.Place(saved);
    EXPECT_EQ(placer.Outer(client), target) << "right after restore " << trip;
    EXPECT_FALSE(placer.Watch(TFrameExtents{}, client, now));  // not framed again yet
    EXPECT_FALSE(placer.Watch(kFrame, client, now += 30));
    EXPECT_FALSE(placer.Watch(kFrame, client, now += TWindowPlacer::kSettleMs));
    ASSERT_EQ(placer.Outer(client), target) << "after trip " << trip;
    now += 100;
  }
}

TEST(WindowPlacement, AWindowMovedBackByTheWindowManagerIsPutWhereItWasAsked) {
  TWindowPlacer placer;
  TRect client = placer.Place(TRect{0, 0, 800, 600});
  ASSERT_TRUE(placer.Watch(kFrame, client, 0));
  EXPECT_FALSE(placer.Watch(kFrame, client, TWindowPlacer::kSettleMs));
  client =
      Bounds(client.Left + 200, client.Top + 150, client.Width(), client.Height());  // the player moves it
  EXPECT_FALSE(placer.Watch(kFrame, client, 1000));
  const TRect saved = placer.Outer(client);
  EXPECT_EQ(saved, (TRect{200, 150, 1000, 750}));

  // Leaving full screen, the window manager first puts the window back where it stood
  // before full screen, frame and all, a little after the placement.
  client = placer.Place(saved);
  const TRect wanted = client;
  const TRect elsewhere = Bounds(wanted.Left + 1, wanted.Top + 20, wanted.Width(), wanted.Height());
  TRect seen = elsewhere;
  ASSERT_TRUE(placer.Watch(kFrame, seen, 2000));
  EXPECT_EQ(seen, wanted);
  EXPECT_EQ(placer.Outer(elsewhere), saved) << "while watched it counts as where it was put";
  EXPECT_FALSE(placer.Watch(kFrame, seen, 2000 + TWindowPlacer::kSettleMs));
  EXPECT_EQ(placer.Outer(seen), saved);
}

TEST(WindowPlacement, AWindowManagerThatInsistsHasTheLastWord) {
  TWindowPlacer placer;
  placer.Place(TRect{-500, -400, 300, 200});  // mostly off the screen
  const TRect kept{0, 0, 798, 575};           // where the window manager keeps it
  int32_t placements = 1;
  for (uint32_t now = 0; now < 2000; now += 10) {
    TRect seen = kept;
    if (placer.Watch(kFrame, seen, now)) ++placements;
  }
  EXPECT_EQ(placements, TWindowPlacer::kMaxPlacements);
  EXPECT_FALSE(placer.Waiting());
  EXPECT_EQ(placer.Outer(kept), WithFrame(kept, kFrame));
}
