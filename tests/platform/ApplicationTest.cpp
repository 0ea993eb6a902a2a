#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Timer.h"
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
  THeadlessSystem system;
  TApplication application(system);
  FakeForm form;
  system.KeyDown('X');
  system.MouseMove(3, 4);
  application.ProcessMessages(form);
  ASSERT_EQ(system.Errors, std::vector<std::string>{"bad key."});
  ASSERT_EQ(form.Seen.size(), 2u);
  EXPECT_EQ(form.Seen[1].Kind, TInputEvent::TKind::MouseMove);
}

TEST(ApplicationTest, RunShowsTheFormWaitsForDueTimesAndEndsWhenTheFormCloses) {
  THeadlessSystem system;
  TApplication application(system);
  FakeForm form;
  TDXTimer frameTimer(application);
  TTimer clock(application);
  int frames = 0, ticks = 0;
  frameTimer.SetInterval(11);
  frameTimer.OnTimer = [&](int32_t) {
    ++frames;
    if (frames == 200) system.KeyDown(VK_ESCAPE);
  };
  frameTimer.SetEnabled(true);
  clock.OnTimer = [&] { ++ticks; };
  application.Run(form);
  EXPECT_TRUE(form.Shown);
  EXPECT_EQ(frames, 200);
  // The headless clock moves only when the loop waits: 200 frames of 11 ms each mean the
  // loop slept to each due time instead of spinning, and the clock ticked in between.
  EXPECT_EQ(system.Now, 200u * 11u);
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
  THeadlessSystem system;
  TApplication application(system);
  std::vector<std::string> log;
  LoggedForm form(log);
  LoggedTick tick(log, 10);
  LoggedFrames frames(log);
  application.AddTimer(&tick);
  application.SetFrameSource(&frames);
  system.Now = 10;
  system.MouseMove(1, 1);
  system.MouseMove(2, 2);
  // Answers the wait until the next frame (5 ms), the tick having fired for good.
  EXPECT_EQ(application.ProcessMessages(form), 5);
  EXPECT_EQ(log, (std::vector<std::string>{"event", "event", "tick", "frame"}));
  // Nothing queued, no tick due and the frame 3 ms away: the idle call only answers the wait.
  log.clear();
  system.Advance(2);
  EXPECT_EQ(application.ProcessMessages(form), 3);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(application.Idle(), 3u);
  // A tick due before the frame shortens the wait; with no frame source only ticks count,
  // and with neither, only an event can bring work.
  LoggedTick soon(log, 13);
  application.AddTimer(&soon);
  EXPECT_EQ(application.ProcessMessages(form), 1);
  application.RemoveFrameSource(&frames);
  EXPECT_EQ(application.ProcessMessages(form), 1);
  application.RemoveTimer(&soon);
  EXPECT_EQ(application.ProcessMessages(form), -1);
  EXPECT_TRUE(log.empty());
  application.RemoveTimer(&tick);
}

TEST(ApplicationTest, OnlyTheRegisteredFrameSourceTakesItselfAway) {
  THeadlessSystem system;
  TApplication application(system);
  std::vector<std::string> log;
  LoggedFrames registered(log), other(log);
  application.SetFrameSource(&registered);
  application.RemoveFrameSource(&other);
  application.Idle();
  EXPECT_EQ(log, std::vector<std::string>{"frame"}) << "another source cannot clear the idle time";
  application.RemoveFrameSource(&registered);
  system.Advance(5);
  EXPECT_EQ(application.Idle(), UINT32_MAX);
  EXPECT_EQ(log, std::vector<std::string>{"frame"});
}
