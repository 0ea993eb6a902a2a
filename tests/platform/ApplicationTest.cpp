#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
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

namespace {

// A tick and a frame source that write into one log, so the order of the loop shows.
struct LoggedTick : ILoopTimer {
  std::vector<std::string>& Log;
  uint32_t DueAt;
  bool Fired = false;
  LoggedTick(std::vector<std::string>& Log, uint32_t DueAt) : Log(Log), DueAt(DueAt) {}
  bool Due(uint32_t Now) const override { return !Fired && Now >= DueAt; }
  uint32_t MillisecondsToDue(uint32_t Now) const override {
    return Fired ? UINT32_MAX : Now >= DueAt ? 0 : DueAt - Now;
  }
  void Fire(uint32_t) override {
    Fired = true;
    Log.push_back("tick");
  }
};

struct LoggedFrames : IFrameSource {
  std::vector<std::string>& Log;
  uint32_t NextAt;
  explicit LoggedFrames(std::vector<std::string>& Log, uint32_t NextAt = 0) : Log(Log), NextAt(NextAt) {}
  uint32_t MillisecondsToRun(uint32_t Now) const override { return Now >= NextAt ? 0 : NextAt - Now; }
  void Run(uint32_t Now) override {
    Log.push_back("frame");
    NextAt = Now + 5;
  }
};

struct LoggedForm : FakeForm {
  std::vector<std::string>& Log;
  explicit LoggedForm(std::vector<std::string>& Log) : Log(Log) {}
  void DispatchEvent(const TInputEvent& Event) override {
    FakeForm::DispatchEvent(Event);
    Log.push_back("event");
  }
};

}  // namespace

TEST(ApplicationTest, ProcessMessagesTakesEventsThenDueTicksThenOneFrame) {
  THeadlessSystem System;
  TApplication Application(System);
  std::vector<std::string> Log;
  LoggedForm Form(Log);
  LoggedTick Tick(Log, 10);
  LoggedFrames Frames(Log);
  Application.AddTimer(&Tick);
  Application.SetFrameSource(&Frames);
  System.Now = 10;
  System.MouseMove(1, 1);
  System.MouseMove(2, 2);
  Application.ProcessMessages(Form);
  EXPECT_EQ(Log, (std::vector<std::string>{"event", "event", "tick", "frame"}));
  // Nothing queued, no tick due and the frame 5 ms away: the idle call only answers the wait.
  Log.clear();
  System.Advance(2);
  Application.ProcessMessages(Form);
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Application.Idle(), 3u);
  Application.RemoveTimer(&Tick);
}

TEST(ApplicationTest, OnlyTheRegisteredFrameSourceTakesItselfAway) {
  THeadlessSystem System;
  TApplication Application(System);
  std::vector<std::string> Log;
  LoggedFrames Registered(Log), Other(Log);
  Application.SetFrameSource(&Registered);
  Application.RemoveFrameSource(&Other);
  Application.Idle();
  EXPECT_EQ(Log, std::vector<std::string>{"frame"}) << "another source cannot clear the idle time";
  Application.RemoveFrameSource(&Registered);
  System.Advance(5);
  EXPECT_EQ(Application.Idle(), UINT32_MAX);
  EXPECT_EQ(Log, std::vector<std::string>{"frame"});
}
