/*
 * Checks TDXDraw on top of THeadlessSystem, which stands in for the real screen and lets a test
 * force failures or lost surfaces. Recorder and the fixture's handlers write into one shared log,
 * so a test can compare the order of listener notices and OnInitialize or OnFinalize calls as a
 * list of strings. Tests that look at a later step clear the log first. The click test at the end
 * uses its own display and feeds it input events directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/desktop/Display.h"
#include "platform/headless/HeadlessSystem.h"

namespace {

// Records the display's notices and events in one log, to check their order.
struct Recorder : IDisplayListener {
  std::vector<std::string>& Log;
  TDXDraw* Display;
  explicit Recorder(std::vector<std::string>& Log, TDXDraw* Display = nullptr) : Log(Log), Display(Display) {}
  void DisplayNotify(TDisplayNotice Notice) override {
    // Indexed by the notice's numeric value, so the order here must match the enumerators of
    // TDisplayNotice.
    static const char* names[] = {"destroying", "initializing", "initialized", "restored", "finalized"};
    std::string entry = names[static_cast<int>(Notice)];
    // Looks at the surface at the very moment of the notice: a top left pixel of 0 counts as
    // filled. Without a Display the entry stays plain.
    if (Display && Notice == TDisplayNotice::Restored) {
      entry += Display->Surface() && Display->Surface()->Pixel(0, 0) == 0 ? " (filled)" : " (not filled)";
    }
    Log.push_back(entry);
  }
};

// The order of members matters: Draw is built on System, and Listener refers to Log and Draw, so
// both must exist before it. Destruction runs backwards, which keeps Log alive while Draw goes.
struct DisplayFixture : ::testing::Test {
  THeadlessSystem System;
  std::vector<std::string> Log;
  TDXDraw Draw{System};
  Recorder Listener{Log, &Draw};

  void SetUp() override {
    Draw.RegisterNotify(&Listener);
    Draw.OnInitialize = [this] {
      Log.push_back(std::string("OnInitialize ready=") + (Draw.DrawReady() ? "1" : "0"));
    };
    Draw.OnFinalize = [this] { Log.push_back("OnFinalize"); };
  }
  // Listener is destroyed before Draw, so it is taken off the list while both still exist.
  void TearDown() override { Draw.UnregisterNotify(&Listener); }
};

}  // namespace

TEST_F(DisplayFixture, InitialiseTellsListenersThenFiresOnInitializeThenRestores) {
  EXPECT_FALSE(Draw.DrawReady());
  EXPECT_EQ(Draw.Surface(), nullptr);
  Draw.Initialize();
  // The display is already ready inside OnInitialize, while the restored notice comes after the
  // handler and finds the surface filled with 0.
  EXPECT_EQ(Log, (std::vector<std::string>{"initializing", "initialized", "OnInitialize ready=1",
                                           "restored (filled)"}));
  ASSERT_NE(Draw.Surface(), nullptr);
  EXPECT_EQ(Draw.Surface()->Width(), 800);
  EXPECT_EQ(Draw.Surface()->Height(), 600);
  EXPECT_EQ(Draw.Surface()->BitCount(), 16);
  EXPECT_TRUE(System.LastRequest.FullScreen);
  EXPECT_TRUE(Draw.DrawReady());
}

TEST_F(DisplayFixture, FinaliseFiresOnFinalizeThenTellsListenersAndKeepsTheSurfaceSize) {
  Draw.Initialize();
  Log.clear();
  Draw.Finalize();
  // The handler runs before the listeners here, the reverse of initialisation.
  EXPECT_EQ(Log, (std::vector<std::string>{"OnFinalize", "finalized"}));
  EXPECT_FALSE(Draw.Initialized());
  EXPECT_FALSE(Draw.DrawReady());
  EXPECT_FALSE(System.VideoOpen());
  EXPECT_EQ(Draw.SurfaceWidth, 800);
  EXPECT_EQ(Draw.SurfaceHeight, 600);
  Log.clear();
  Draw.Finalize();  // not initialised: nothing happens
  EXPECT_TRUE(Log.empty());

  // A window uses the stored size.
  Draw.SetOptions(Draw.Options() & ~doFullScreen);
  Draw.Initialize();
  EXPECT_FALSE(System.LastRequest.FullScreen);
  EXPECT_EQ(System.LastRequest.Width, 800);
  // Without doFullScreen, doAllowReboot and doFlip drop out of the options in force too, although
  // they stay configured.
  EXPECT_EQ(Draw.EffectiveOptions(), doCenter);
}

TEST_F(DisplayFixture, AFailedInitialisationLeavesTheDisplayClosedAndRaises) {
  // A text in FailOpen makes opening fail with that message; clearing it further down lets the
  // same display try again.
  System.FailOpen = "Display mode cannot be changed (800x600 16bit)";
  try {
    Draw.Initialize();
    FAIL() << "no exception";
  } catch (const EDisplayError& e) {
    EXPECT_EQ(e.Message, "Display mode cannot be changed (800x600 16bit)");
  }
  EXPECT_EQ(Log, std::vector<std::string>{"initializing"}) << "no OnInitialize, no finalise notice";
  EXPECT_FALSE(Draw.Initialized());
  EXPECT_FALSE(Draw.DrawReady());
  System.FailOpen.clear();
  Draw.Initialize();
  EXPECT_TRUE(Draw.DrawReady());
}

TEST_F(DisplayFixture, EffectiveOptionsFollowTheConfiguredOnes) {
  EXPECT_EQ(Draw.EffectiveOptions(), doFullScreen | doAllowReboot | doCenter | doFlip);
  Draw.SetOptions(Draw.Options() & ~doFullScreen);
  EXPECT_EQ(Draw.EffectiveOptions(), doCenter);
  Draw.Initialize();
  // The configured options change at once, but those in force are fixed until Finalize. Adding
  // doFullScreen back then brings all four flags into force, which shows that the other two were
  // never lost.
  Draw.SetOptions(Draw.Options() | doFullScreen);
  EXPECT_EQ(Draw.EffectiveOptions(), doCenter) << "while initialised the options in force stay";
  Draw.Finalize();
  EXPECT_EQ(Draw.EffectiveOptions(), doFullScreen | doAllowReboot | doCenter | doFlip);
}

TEST_F(DisplayFixture, LostSurfacesAreRestoredBeforeTheNextFrame) {
  Draw.Initialize();
  // Makes the pixel nonzero, so that "(filled)" below proves the restored surface was filled anew
  // and did not just keep its old zeros.
  Draw.Surface()->Fill(0xFFFF);
  System.LoseSurfaces = true;
  System.RefuseRestore = true;
  EXPECT_FALSE(Draw.DrawReady());
  // With the restore still refused, the frame is skipped without an exception and the counter
  // stays at 0.
  Draw.PresentFrame();
  EXPECT_EQ(System.PresentedFrames, 0);
  System.RefuseRestore = false;
  Log.clear();
  // Asking DrawReady is what restores the surface, so this call has an effect and must come before
  // the log is compared.
  EXPECT_TRUE(Draw.DrawReady());
  EXPECT_EQ(Log, std::vector<std::string>{"restored (filled)"});
  Draw.PresentFrame();
  EXPECT_EQ(System.PresentedFrames, 1);
}

// A late listener is told "initialized" at once, without the "initializing" before it. Leaving
// while the display is open brings "finalized", so a listener can release what it holds, though
// the display itself stays open.
TEST_F(DisplayFixture, AListenerRegisteredLateHearsTheCurrentState) {
  Draw.Initialize();
  std::vector<std::string> late;
  Recorder second(late);
  Draw.RegisterNotify(&second);
  Draw.UnregisterNotify(&second);
  EXPECT_EQ(late, (std::vector<std::string>{"initialized", "finalized"}));
}

TEST_F(DisplayFixture, OnlyTheFirstShowingInitialises) {
  Draw.FormShown();
  EXPECT_TRUE(Draw.Initialized());
  Draw.Finalize();
  // A second showing does not reopen a display that was closed on purpose.
  Draw.FormShown();
  EXPECT_FALSE(Draw.Initialized());
}

// The display is never initialised here, so mouse handling must work without an open surface.
// OnMouseDown counts presses of either button, while OnClick needs a left press and a release
// inside.
TEST(DisplayClickTest, AClickIsALeftPressAndReleaseOverTheDisplay) {
  THeadlessSystem system;
  TDXDraw draw(system);
  int clicks = 0, presses = 0;
  draw.OnClick = [&] { ++clicks; };
  draw.OnMouseDown = [&](TMouseButton, TShiftState, int32_t, int32_t) { ++presses; };
  auto event = [](TInputEvent::TKind Kind, TMouseButton Button, int32_t Clicks, bool Inside) {
    TInputEvent e;
    e.Kind = Kind;
    e.Button = Button;
    e.Clicks = Clicks;
    e.Inside = Inside;
    return e;
  };
  using K = TInputEvent::TKind;
  const auto l = TMouseButton::mbLeft, r = TMouseButton::mbRight;
  struct Case {
    const char* Name;
    std::vector<TInputEvent> Events;
    int Clicks;
    int Presses;
  } cases[] = {
      {"left press and release", {event(K::MouseDown, l, 1, true), event(K::MouseUp, l, 1, true)}, 1, 1},
      {"right button", {event(K::MouseDown, r, 1, true), event(K::MouseUp, r, 1, true)}, 0, 1},
      {"released outside", {event(K::MouseDown, l, 1, true), event(K::MouseUp, l, 1, false)}, 0, 1},
      {"double click",
       {event(K::MouseDown, l, 1, true), event(K::MouseUp, l, 1, true), event(K::MouseDown, l, 2, true),
        event(K::MouseUp, l, 2, true)},
       1,
       2},
      {"release without press", {event(K::MouseUp, l, 1, true)}, 0, 0},
  };
  // One display serves all cases and only the counters are reset, so a press remembered from one
  // case would show in the next. The last case relies on this: its lone release gives no click
  // because the double click before it ended with a release. That double click counts 2 presses
  // but 1 click, as its second press carries Clicks = 2.
  for (const Case& c : cases) {
    clicks = presses = 0;
    for (const TInputEvent& e : c.Events) draw.HandleEvent(e);
    EXPECT_EQ(clicks, c.Clicks) << c.Name;
    EXPECT_EQ(presses, c.Presses) << c.Name;
  }
}
