// Alt+Enter between full screen and a window, through the form and a desktop without a window.
#include <gtest/gtest.h>

#include "game/TempDataHome.h"
#include "platform/headless/HeadlessSystem.h"
#include "shell/MainForm.h"

namespace {

// Exercises switching between full screen and a window by feeding keys to a real form and reading
// back what it asked of the headless system. Every test starts with the form already shown in full
// screen. Key queues a key press and runs the messages at once, so a switch has succeeded or
// failed by the time it returns. The checks then compare the form's own settings with the system's
// record of requests, openings and errors. A text in FailOpen makes opening the display fail until
// it is cleared.
class DisplayModeTest : public TempDataHome {
 protected:
  THeadlessSystem System;
  // Holds a reference to System, so System must be declared first: it is then built earlier and
  // destroyed later.
  TApplication Application{System};
  std::unique_ptr<TMainForm> Form;

  void SetUp() override {
    TempDataHome::SetUp();
    // Built only after the base has set up the data folder, because the form's constructor loads
    // the best score.
    Form = std::make_unique<TMainForm>(Application);
    Form->Show();
  }
  void TearDown() override {
    Form.reset();
    TempDataHome::TearDown();
  }
  void Key(uint16_t Code, TShiftState Shift) {
    System.KeyDown(Code, Shift);
    Application.ProcessMessages(*Form);
  }
  // Tells the mode the options name, not whether a display is open: it stays true after a failed
  // switch to full screen.
  bool FullScreenNow() const { return (Form->DXDraw.Options() & doFullScreen) != 0; }
};

}  // namespace

TEST_F(DisplayModeTest, AltEnterSwitchesWithAnyOtherShiftKeysAndEnterAloneDoesNothing) {
  struct Case {
    TShiftState Shift;
    bool Switches;
  } cases[] = {
      {0, false},    {ssCtrl, false},        {ssShift, false},
      {ssAlt, true}, {ssAlt | ssCtrl, true}, {ssAlt | ssShift, true},
  };
  for (const Case& c : cases) {
    // One form serves all cases, so each starts in the mode the last one left. The three Alt cases
    // go to a window, to full screen and to a window again.
    const bool before = FullScreenNow();
    const int32_t opened = System.OpenCount;
    Key(VK_RETURN, c.Shift);
    EXPECT_EQ(FullScreenNow() != before, c.Switches) << c.Shift;
    EXPECT_EQ(System.OpenCount - opened, c.Switches ? 1 : 0) << c.Shift;
  }
}

TEST_F(DisplayModeTest, AWindowHasAFrameAVisiblePointerAndTheLastFullScreenSurfaceSize) {
  Key(VK_RETURN, ssAlt);
  EXPECT_FALSE(System.LastRequest.FullScreen);
  EXPECT_EQ(System.LastRequest.Width, 800);
  EXPECT_EQ(System.LastRequest.Height, 600);
  EXPECT_TRUE(System.CursorVisible);
  EXPECT_EQ(Form->BorderStyle(), TBorderStyle::bsSizeable);
  EXPECT_EQ(System.Border, TBorderStyle::bsSizeable);
  EXPECT_EQ(Form->DXDraw.EffectiveOptions(), doCenter);
  EXPECT_TRUE(Form->DXTimer.Enabled()) << "the frame timer starts again with the display";

  Key(VK_RETURN, ssAlt);
  EXPECT_TRUE(System.LastRequest.FullScreen);
  EXPECT_FALSE(System.CursorVisible);
  EXPECT_EQ(Form->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(Form->DXDraw.EffectiveOptions(), doFullScreen | doAllowReboot | doCenter | doFlip);
}

TEST_F(DisplayModeTest, TheWindowGetsBackItsPlacementFromBeforeTheLastFullScreen) {
  const TRect screen = System.Window;
  Key(VK_RETURN, ssAlt);  // first window: nothing stored, the window keeps where it stands
  EXPECT_EQ(System.Window, screen);
  EXPECT_FALSE(Form->PlacementStored());

  const TRect moved{40, 30, 900, 700};
  System.Window = moved;  // the player moves and sizes the window
  Key(VK_RETURN, ssAlt);  // full screen: the placement is kept
  EXPECT_TRUE(Form->PlacementStored());
  // Differs from moved, so the check after the next switch passes only if the placement was really
  // put back.
  System.Window = screen;  // full screen covers the screen
  Key(VK_RETURN, ssAlt);   // a window again, where it was
  EXPECT_EQ(System.Window, moved);
  EXPECT_FALSE(Form->PlacementStored());
}

TEST_F(DisplayModeTest, AFailedSwitchIsReportedAndTheNextAltEnterRecovers) {
  Key(VK_RETURN, ssAlt);  // window
  System.FailOpen = "Display mode cannot be changed (800x600 16bit)";
  Key(VK_RETURN, ssAlt);  // to full screen: fails
  ASSERT_EQ(System.Errors, std::vector<std::string>{"Display mode cannot be changed (800x600 16bit)"});
  EXPECT_FALSE(Form->DXDraw.Initialized());
  EXPECT_FALSE(Form->DXTimer.Enabled()) << "the game stands still";
  EXPECT_TRUE(FullScreenNow()) << "the form keeps the full-screen settings";
  EXPECT_EQ(Form->BorderStyle(), TBorderStyle::bsNone);
  EXPECT_EQ(Form->DXDraw.Cursor(), TCursor::crNone);

  // Five steps of 11 ms would each be due a frame if the timer ran.
  const int32_t frames = System.PresentedFrames;
  for (int i = 0; i < 5; ++i) {
    System.Advance(11);
    Application.ProcessMessages(*Form);
  }
  EXPECT_EQ(System.PresentedFrames, frames);

  System.FailOpen.clear();
  Key(VK_RETURN, ssAlt);  // closed, Options name full screen: to a window
  EXPECT_TRUE(Form->DXDraw.Initialized());
  EXPECT_FALSE(System.LastRequest.FullScreen);
  EXPECT_TRUE(Form->DXTimer.Enabled());
  System.Advance(11);
  Application.ProcessMessages(*Form);
  EXPECT_EQ(System.PresentedFrames, frames + 1);
}

TEST_F(DisplayModeTest, ASurfaceThatCannotBeMadeAtTheFirstShowingIsReportedAndTheGameRunsOn) {
  // The form from SetUp has already been shown; a new one has its first showing inside Run.
  Form.reset();
  System.FailOpen = "Surface cannot be made";
  Form = std::make_unique<TMainForm>(Application);
  System.KeyDown(VK_ESCAPE);
  Application.Run(*Form);
  // Here the reported text gains a full stop that FailOpen lacks, while a failed Alt+Enter reports
  // it unchanged.
  EXPECT_EQ(System.Errors, std::vector<std::string>{"Surface cannot be made."});
  EXPECT_TRUE(Form->Closed());
}
