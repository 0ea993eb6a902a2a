// The whole program through its seams: the real form on a desktop without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "game/TempDataHome.h"
#include "platform/headless/HeadlessSystem.h"
#include "shell/MainForm.h"

namespace {

// Drives the real form from creation to closing, with the clock, input and display supplied by a
// headless system. Each test builds its own form, because the constructor already reads the best
// score file and a test may need to write that file first. The display opens only with Show or
// Run. Time moves only when a test advances it, so frames can be counted exactly, and the scene is
// checked by walking the sprite engine's children.
class MainFormTest : public TempDataHome {
 protected:
  THeadlessSystem System;
  TApplication Application{System};

  // One turn of the loop after Milliseconds have passed.
  void Turn(TMainForm& Form, uint32_t Milliseconds = 11) {
    // The clock moves before the messages run, so the timer finds the time already passed. The
    // default of 11 ms equals the frame timer's interval, which makes one turn one frame.
    System.Advance(Milliseconds);
    Application.ProcessMessages(Form);
  }
  static int32_t Count(TMainForm& Form, auto Predicate) {
    int32_t n = 0;
    TSpriteEngine& engine = *Form.DXSpriteEngine.Engine();
    for (int32_t i = 0; i < engine.ChildCount(); ++i) n += Predicate(engine.ChildAt(i)) ? 1 : 0;
    return n;
  }
  // Gives the first flake in child order, or null if there is none. The engine keeps ownership.
  static const TSnegSprite* FirstFlake(TMainForm& Form) {
    TSpriteEngine& engine = *Form.DXSpriteEngine.Engine();
    for (int32_t i = 0; i < engine.ChildCount(); ++i)
      if (auto* flake = dynamic_cast<TSnegSprite*>(engine.ChildAt(i))) return flake;
    return nullptr;
  }
  std::string FileText() const {
    // Binary mode keeps line ends as they are on disk, which matters when the file is compared
    // with "120\n".
    std::ifstream in(File(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace

TEST_F(MainFormTest, CreationLoadsTheBestScoreEntersAttractModeAndBuildsTheScene) {
  PutFile("120");
  TMainForm form(Application);
  EXPECT_EQ(BestScore, 120);
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(form.DXTimer.Interval(), 11u);
  EXPECT_TRUE(form.DXTimer.Enabled()) << "the frame timer runs from the loading of the form";
  EXPECT_EQ(form.DXDraw.Cursor(), TCursor::crNone);
  EXPECT_EQ(form.CrosshairAlpha, 169);
  EXPECT_FALSE(form.DXDraw.Initialized()) << "the display waits for the first showing";
  // Background and foreground make 2, then come 101 flakes and 41 snowmen: 144 in all.
  EXPECT_EQ(form.DXSpriteEngine.Engine()->SpriteCount(), 2 + 101 + 41);
  EXPECT_EQ(form.ImageList.Items.Count(), 20);
  EXPECT_TRUE(System.Errors.empty());
}

TEST_F(MainFormTest, FramesBeforeTheFirstShowingMoveNothing) {
  TMainForm form(Application);
  const double y = FirstFlake(form)->Y;
  // 55 ms pass with the timer enabled, so only the unopened display holds the frames back.
  for (int i = 0; i < 5; ++i) Turn(form);
  EXPECT_EQ(FirstFlake(form)->Y, y);
  EXPECT_EQ(System.PresentedFrames, 0);
}

TEST_F(MainFormTest, AFrameMovesSweepsDrawsAndPresents) {
  TMainForm form(Application);
  form.Show();
  ASSERT_TRUE(form.DXDraw.Initialized());
  EXPECT_TRUE(System.LastRequest.FullScreen);
  EXPECT_EQ(System.LastRequest.Width, 800);
  EXPECT_FALSE(System.CursorVisible);

  const TSnegSprite* flake = FirstFlake(form);
  const double y = flake->Y;
  Turn(form, 10);
  EXPECT_EQ(System.PresentedFrames, 0) << "10 ms is too early for a frame";
  Turn(form, 1);
  EXPECT_EQ(System.PresentedFrames, 1);
  // A flake that would reach 600 starts again at the top: from 598 with a speed of 3 the sum is
  // 601, so Y becomes 0.
  EXPECT_EQ(flake->Y, y + flake->Speed >= 600 ? 0 : y + flake->Speed);

  // A snowball that meets nothing lives 13 moves and is swept in the frame of its 14th.
  System.MouseMove(-100, 300);  // its point lies off the surface: it meets nothing
  System.MouseDown(-100, 300, TMouseButton::mbRight);
  // Handles the press without advancing the clock: the snowball exists but has not moved, so the
  // 13 turns below are exactly its moves 1 to 13.
  Application.ProcessMessages(form);
  EXPECT_EQ(Count(form, [](TSprite* s) { return dynamic_cast<TSnSprite*>(s) != nullptr; }), 1);
  for (int i = 0; i < 13; ++i) Turn(form);
  EXPECT_EQ(Count(form, [](TSprite* s) { return dynamic_cast<TSnSprite*>(s) != nullptr; }), 1);
  Turn(form);
  EXPECT_EQ(Count(form, [](TSprite* s) { return dynamic_cast<TSnSprite*>(s) != nullptr; }), 0);
  EXPECT_EQ(form.DXSpriteEngine.Engine()->SpriteCount(), 144);

  // The title picture covers the surface; the crosshair brightens it at the aim point.
  const TSurface& frame = System.LastFrame;
  ASSERT_EQ(frame.Width(), 800);
  const TPictureCollectionItem& title = form.ImageList.Items.FindImage("111");
  EXPECT_EQ(frame.Pixel(400, 590), RGBTo565(title.Picture.At(400, 590)));
  // The crosshair's top-left corner follows the pointer, so its pixel (22, 22) falls on 100 + 22 =
  // 122 on both axes.
  System.MouseMove(100, 100);
  Turn(form);
  // The crosshair's centre pixel (22, 22) is white: 168 is added to every channel.
  const TRGB under = title.Picture.At(122, 122);
  const uint32_t shown = System.LastFrame.Pixel(122, 122);
  // Leaves room to get brighter in five bits of red: 199 gives 24, and the highest value is 31.
  // From 248 up the value is 31 already and could not rise.
  ASSERT_LT(under.R, 200);
  EXPECT_GT(shown >> 11, static_cast<uint32_t>(under.R >> 3)) << "brighter than the title picture";
}

TEST_F(MainFormTest, EscapeClosesWithAnyShiftKeysAndNothingIsWritten) {
  PutFile("70");
  // The time is compared as well as the text, since writing the same "70" again would leave the
  // text equal.
  const auto written = std::filesystem::last_write_time(File());
  for (TShiftState shift : {TShiftState{0}, TShiftState{ssAlt}, TShiftState{ssCtrl | ssShift}}) {
    TMainForm form(Application);
    // Queued before Run, which would otherwise have nothing to end its loop.
    System.KeyDown(VK_ESCAPE, shift);
    Application.Run(form);  // shows the form, handles Esc, ends
    EXPECT_TRUE(form.Closed());
  }
  EXPECT_EQ(FileText(), "70");
  EXPECT_EQ(std::filesystem::last_write_time(File()), written);
  EXPECT_FALSE(System.VideoOpen()) << "closing gives the desktop back";
}

TEST_F(MainFormTest, AnUnreadableBestScoreIsReportedAndTheGameStartsAllTheSame) {
  PutFile("120\n");
  TMainForm form(Application);
  // The file holds a bare \n but the message quotes \r\n, so the text that fails to convert is not
  // byte for byte that of the file.
  ASSERT_EQ(System.Errors, std::vector<std::string>{"'120\r\n' is not a valid integer value."});
  EXPECT_EQ(BestScore, 0);
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(form.DXTimer.Interval(), 11u);
  EXPECT_EQ(form.DXDraw.Cursor(), TCursor::crNone);
  EXPECT_EQ(form.DXSpriteEngine.Engine()->SpriteCount(), 144);
  EXPECT_EQ(FileText(), "120\n") << "the file is kept until a save replaces it";
}
