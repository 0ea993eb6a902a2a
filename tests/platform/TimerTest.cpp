/*
 * Drives the frame timer and the one-second timer with a clock the tests set by hand, so every
 * elapsed time is exact. In the fixture, time moves first and Application.Idle() then lets the
 * timer compare it with its previous frame. A due frame reaches OnTimer, which records its lag in
 * Lags for the checks. The last test asks its timer directly, passing the time to Due and Fire.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/Application.h"
#include "platform/desktop/Timer.h"
#include "platform/headless/HeadlessSystem.h"

namespace {

struct TimerFixture : ::testing::Test {
  THeadlessSystem System;
  // Members are built in this order and destroyed in reverse, so the system outlives the
  // application and the application outlives the timer.
  TApplication Application{System};
  TDXTimer Timer{Application};
  std::vector<int32_t> Lags;

  void SetUp() override {
    Timer.OnTimer = [this](int32_t Lag) { Lags.push_back(Lag); };
  }
  // One idle call after Elapsed milliseconds.
  void IdleAfter(uint32_t Elapsed) {
    System.Advance(Elapsed);
    Application.Idle();
  }
};

}  // namespace

TEST_F(TimerFixture, LagCountCountsWholeIntervals) {
  struct Case {
    uint32_t Elapsed;
    std::vector<int32_t> Expected;  // frames fired by one idle call
  } cases[] = {
      {10, {}}, {11, {1}}, {21, {1}}, {22, {2}}, {32, {2}}, {33, {3}}, {1100, {100}},
  };
  for (const Case& c : cases) {
    System.Now = 5000;
    // Without disabling first, SetEnabled(true) would keep the previous case's frame time instead
    // of starting at 5000.
    Timer.SetEnabled(false);
    Timer.SetInterval(11);
    Timer.SetEnabled(true);  // the previous frame counts as now
    Lags.clear();
    IdleAfter(c.Elapsed);
    EXPECT_EQ(Lags, c.Expected) << "after " << c.Elapsed << " ms";
  }
}

TEST_F(TimerFixture, ElapsedTimeIsRightAcrossTheClockWrap) {
  Timer.SetInterval(11);
  System.Now = 0xFFFFFFF0u;
  Timer.SetEnabled(true);
  IdleAfter(0x20);  // the clock wraps to 0x10: 32 ms have passed
  // Unsigned subtraction gives 0x10 - 0xFFFFFFF0 = 0x20, and 32 / 11 is 2: one call with lag 2,
  // not two calls.
  EXPECT_EQ(Lags, std::vector<int32_t>{2});
  EXPECT_EQ(System.Now, 0x10u);
}

TEST_F(TimerFixture, EnablingTakesNowAsThePreviousFrameAndRepeatingItChangesNothing) {
  Timer.SetInterval(11);
  System.Now = 100;
  Timer.SetEnabled(true);
  System.Now = 150;
  Timer.SetEnabled(true);  // already enabled: the previous frame stays at 100
  Application.Idle();
  EXPECT_EQ(Lags, std::vector<int32_t>{4});  // 50 ms since 100

  Timer.SetEnabled(false);
  System.Now = 1000;
  EXPECT_EQ(Application.Idle(), UINT32_MAX) << "a stopped timer asks for no idle time";
  EXPECT_EQ(Lags, std::vector<int32_t>{4}) << "a stopped timer runs no frame";
  Timer.SetEnabled(true);
  Lags.clear();
  IdleAfter(10);
  EXPECT_TRUE(Lags.empty()) << "the first frame follows one interval after enabling";
  // The idle call that fired nothing must leave the previous frame at 1000, so that 10 + 1
  // completes the interval.
  IdleAfter(1);
  EXPECT_EQ(Lags, std::vector<int32_t>{1});
}

TEST_F(TimerFixture, IntervalZeroDividesByOne) {
  Timer.SetInterval(0);
  System.Now = 10;
  Timer.SetEnabled(true);
  IdleAfter(5);
  EXPECT_EQ(Lags, std::vector<int32_t>{5});
}

TEST_F(TimerFixture, IdleAnswersTheTimeToTheNextFrame) {
  Timer.SetInterval(11);
  System.Now = 0;
  Timer.SetEnabled(true);
  System.Now = 4;
  EXPECT_EQ(Application.Idle(), 7u);
}

TEST(TTimerTest, TicksEverySecondWithoutPilingUp) {
  THeadlessSystem system;
  TApplication application(system);
  system.Now = 0;
  TTimer clock(application);
  int ticks = 0;
  clock.OnTimer = [&] { ++ticks; };
  EXPECT_FALSE(clock.Due(999));
  EXPECT_TRUE(clock.Due(1000));
  clock.Fire(1000);
  EXPECT_EQ(ticks, 1);
  // Firing at 1000 makes 2000 the next due time, 500 ms away.
  EXPECT_EQ(clock.MillisecondsToDue(1500), 500u);
  // Five seconds late: one tick now, the next a whole interval later.
  clock.Fire(7000);
  EXPECT_FALSE(clock.Due(7999));
  EXPECT_TRUE(clock.Due(8000));
}
