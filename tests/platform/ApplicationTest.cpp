#include "platform/Application.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/Exception.h"
#include "platform/Timer.h"
#include "platform/headless/HeadlessSystem.h"

TEST(ErrorBoxTextTest, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  struct Case {
    const char* Message;
    const char* Shown;
  } cases[] = {
      {"Image 'sn0' not found", "Image 'sn0' not found."},
      {"Display mode cannot be changed (800x600 16bit)", "Display mode cannot be changed (800x600 16bit)"},
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"ends with a stop.", "ends with a stop."},
      {"ends with a dash-", "ends with a dash-"},
      {"ends with a quote\"", "ends with a quote\""},
      {"ends with a space ", "ends with a space "},
      {"ends with a slash/", "ends with a slash/."},
      {"Нет файла", "Нет файла."},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.Message), c.Shown) << c.Message;
}

namespace {

struct FakeForm : IMainForm {
  std::vector<TInputEvent> Seen;
  bool Shown = false;
  bool IsClosed = false;
  void Show() override { Shown = true; }
  void DispatchEvent(const TInputEvent& Event) override {
    Seen.push_back(Event);
    if (Event.Kind == TInputEvent::TKind::KeyDown && Event.Key == VK_ESCAPE) IsClosed = true;
    if (Event.Kind == TInputEvent::TKind::KeyDown && Event.Key == 'X') throw EConvertError("bad key");
  }
  bool Closed() const override { return IsClosed; }
};

}  // namespace

TEST(ApplicationTest, AnExceptionLeavingAHandlerIsShownAndTheLoopGoesOn) {
  THeadlessSystem System;
  TApplication Application(System);
  FakeForm Form;
  System.KeyDown('X');
  System.MouseMove(3, 4);
  Application.ProcessMessages(Form);
  ASSERT_EQ(System.Errors, std::vector<std::string>{"bad key."});
  ASSERT_EQ(Form.Seen.size(), 2u);
  EXPECT_EQ(Form.Seen[1].Kind, TInputEvent::TKind::MouseMove);
}

TEST(ApplicationTest, RunShowsTheFormWaitsForDueTimesAndEndsWhenTheFormCloses) {
  THeadlessSystem System;
  TApplication Application(System);
  FakeForm Form;
  TDXTimer Frames(Application);
  TTimer Clock(Application);
  int frames = 0, ticks = 0;
  Frames.SetInterval(11);
  Frames.OnTimer = [&](int32_t) {
    ++frames;
    if (frames == 200) System.KeyDown(VK_ESCAPE);
  };
  Frames.SetEnabled(true);
  Clock.OnTimer = [&] { ++ticks; };
  Application.Run(Form);
  EXPECT_TRUE(Form.Shown);
  EXPECT_EQ(frames, 200);
  // The headless clock moves only when the loop waits: 200 frames of 11 ms each mean the
  // loop slept to each due time instead of spinning, and the clock ticked in between.
  EXPECT_EQ(System.Now, 200u * 11u);
  EXPECT_EQ(ticks, 2);
}
