// The whole game as a player meets it: the real form on the headless desktop, driven by
// short replays with a fixed seed, each in an empty data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/BackgroundSprite.h"
#include "game/Actors.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "harness/Processes.h"
#include "harness/ReplayPlayer.h"
#include "harness/ScratchFolder.h"
#include "platform/desktop/Picture.h"
#include "platform/services/Files.h"

namespace {

class WholeGame : public ::testing::Test {
 protected:
  void TearDown() override {
    Player.reset();
    ResetGameState();
  }

  // Starts the game with the replay's seed and plays its commands.
  void Start(const std::string& Text) {
    const TReplay replay = ParseReplay(Text);
    Player.emplace(replay.Seed);
    Player->Play(replay);
  }
  // Plays further commands (written without a seed line).
  void Play(const std::string& Text) { Player->Play(ParseReplay("seed 0\n" + Text)); }
  // Lets time pass until exactly one more frame has been presented.
  void NextFrame() {
    const int32_t before = Player->System.PresentedFrames;
    for (int32_t ms = 0; ms < 100 && Player->System.PresentedFrames == before; ++ms) Player->Turn(1);
    ASSERT_EQ(Player->System.PresentedFrames, before + 1);
  }

  TSpriteEngine& Engine() { return *Player->Form().DXSpriteEngine.Engine(); }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (int32_t i = 0; i < Engine().ChildCount(); ++i)
      if (auto* sprite = dynamic_cast<T*>(Engine().ChildAt(i))) found.push_back(sprite);
    return found;
  }
  std::string ForegroundPicture() { return All<TFonSprite>().at(0)->Image->Name; }

  TScratchDataHome DataHome;
  std::optional<TReplayPlayer> Player;
};

TEST_F(WholeGame, SceneKeepsItsFlakesAndSnowmenWhateverHappens) {
  Start("seed 5\n");
  const char* const steps[] = {
      "wait 50",       "move 100 100",     "down 100 100",       "up 100 100",  // throws, and starts a match
      "wait 300",      "key 13 alt",       "wait 100",           "key 13 alt", "wait 100",     "move 400 570",
      "click 400 570", "down 20 20 right", "down 700 50 middle", "wait 400",   "jump 1000 62", "wait 100",
      "key 27",        "wait 20",
  };
  auto check = [&](const std::string& After) {
    SCOPED_TRACE("after " + After);
    EXPECT_EQ(All<TSnegSprite>().size(), 101u);
    EXPECT_EQ(All<TMonoSprite>().size(), 41u);
    EXPECT_NE(dynamic_cast<TBackgroundSprite*>(Engine().ChildAt(0)), nullptr);
    EXPECT_NE(dynamic_cast<TFonSprite*>(Engine().ChildAt(1)), nullptr);
    EXPECT_TRUE(Player->System.Errors.empty());
  };
  check("start-up");
  for (const char* step : steps) {
    Play(step);
    check(step);
  }
  EXPECT_TRUE(AttractMode) << "the match has run out";
  EXPECT_TRUE(Player->Form().Closed());
}

TEST_F(WholeGame, ClickStartsMatchAndSnowmenWalkOnePixelPerAxis) {
  Start("seed 12\nwait 500\n");
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(ForegroundPicture(), "111");
  const std::vector<TMonoSprite*> snowmen = All<TMonoSprite>();
  for (TMonoSprite* snowman : snowmen) EXPECT_EQ(snowman->Y, 600) << "frozen below the display";
  EXPECT_EQ(snowmen.at(0)->X, 800);

  Play("click 400 300\n");
  NextFrame();
  EXPECT_FALSE(AttractMode);
  EXPECT_EQ(TimeLeft, 60);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(ForegroundPicture(), "s1");
  for (int32_t frame = 1; frame <= 30; ++frame) {
    std::vector<std::pair<double, double>> before;
    for (TMonoSprite* snowman : snowmen) before.emplace_back(snowman->X, snowman->Y);
    NextFrame();
    for (size_t i = 0; i < snowmen.size(); ++i) {
      EXPECT_LE(std::abs(snowmen[i]->X - before[i].first), 1) << "snowman " << i;
      EXPECT_LE(std::abs(snowmen[i]->Y - before[i].second), 1) << "snowman " << i;
    }
  }
  // Every snowman starts below its target, so every one of them has come up.
  for (TMonoSprite* snowman : snowmen) EXPECT_LT(snowman->Y, 600);
}

TEST_F(WholeGame, ClickLeavesTheOneSecondClockAlone) {
  // The clock ticks on the whole seconds since start-up. A click sets TimeLeft to 60 and no
  // more, so the match's first second lasts only until the next whole second.
  const struct {
    uint32_t ClickAt;      // ms after start-up; a click at a whole second comes after its tick
    uint32_t FirstTickAt;  // when TimeLeft goes from 60 to 59
  } rows[] = {{900, 1000}, {1000, 2000}, {4001, 5000}};
  for (const auto& row : rows) {
    SCOPED_TRACE("click at " + std::to_string(row.ClickAt) + " ms");
    Start("seed 12\nwait " + std::to_string(row.ClickAt) + "\nclick 400 300\nwait 0\n");
    ASSERT_EQ(Player->System.Now, row.ClickAt);
    ASSERT_FALSE(AttractMode);
    ASSERT_EQ(TimeLeft, 60);

    Play("wait " + std::to_string(row.FirstTickAt - row.ClickAt - 1) + "\n");
    EXPECT_EQ(TimeLeft, 60);
    Play("wait 1\n");
    EXPECT_EQ(TimeLeft, 59);
    // And on in whole seconds from there.
    Play("wait 999\n");
    EXPECT_EQ(TimeLeft, 59);
    Play("wait 1\n");
    EXPECT_EQ(TimeLeft, 58);
    EXPECT_EQ(Player->System.Now, row.FirstTickAt + 1000);
  }
}

// Seed 12: 6 seconds into a match, snowman 0 stands alone behind the sky of the hills where
// this snowball lands twelve moves later.
const char* const MatchUnderWay =
    "seed 12\n"
    "wait 200\n"
    "click 400 300\n"
    "wait 6000\n";

TEST_F(WholeGame, HitAtMoveTwelveScoresTenAndTheSnowmanSinks) {
  Start(MatchUnderWay);
  TMonoSprite* snowman = All<TMonoSprite>().at(0);
  Play("move 404 56\ndown 404 56 right\nup 404 56 right\n");
  for (int32_t move = 1; move <= 11; ++move) NextFrame();
  ASSERT_EQ(All<TSnSprite>().size(), 1u);
  EXPECT_EQ(All<TSnSprite>()[0]->Distance, 6.5);
  EXPECT_EQ(Score, 0);

  NextFrame();
  EXPECT_EQ(Score, 10);
  EXPECT_TRUE(snowman->IsHit);
  EXPECT_TRUE(All<TSnSprite>().empty()) << "freed before the frame was drawn";
  const double y = snowman->Y;
  NextFrame();
  EXPECT_EQ(snowman->Image->Name, "man2");
  EXPECT_EQ(snowman->Y, y + 1);
  EXPECT_EQ(Score, 10);
}

TEST_F(WholeGame, ThrowOnTheTitleScreenScoresAndBecomesTheBestScore) {
  // The match runs out with snowman 0 behind the sky of the title picture; a right-button
  // press throws without the click that would start the next match.
  Start(std::string(MatchUnderWay) + "jump 1000 55\n");
  ASSERT_TRUE(AttractMode);
  ASSERT_EQ(Score, 0);
  TMonoSprite* snowman = All<TMonoSprite>().at(0);
  const double x = snowman->X, y = snowman->Y;

  Play("move 360 14\ndown 360 14 right\nup 360 14 right\nwait 200\n");
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(Score, 10);
  EXPECT_TRUE(snowman->IsHit);
  EXPECT_EQ(snowman->X, x) << "it waits for the next match to sink";
  EXPECT_EQ(snowman->Y, y);
  EXPECT_EQ(BestScore, 0);

  Play("wait 1000\n");  // the next tick finds the score above the best one
  EXPECT_EQ(BestScore, 10);
  EXPECT_EQ(ReadWholeFile(BestScorePath()), "10");
  EXPECT_TRUE(Player->System.Errors.empty());
}

// Two copies of the game on one data folder. The game keeps its state in program-wide
// variables, so the copies cannot both run here; their story is told in its real order:
// copy B starts and reads 0, copy A's match ends and saves 580, then B's match ends with 10.
TEST_F(WholeGame, SecondCopyKeepsTheHigherScoreTheFirstCopySaved) {
  Start(MatchUnderWay);  // copy B, started on an empty folder
  ASSERT_EQ(BestScore, 0);
  ASSERT_EQ(ReadWholeFile(BestScorePath()), "0");

  TMemo copyA;
  const TBestScoreSave saved = SaveBestScore(copyA, 580);
  ASSERT_TRUE(saved.Written);
  ASSERT_EQ(ReadWholeFile(BestScorePath()), "580");

  Play("move 404 56\ndown 404 56 right\nup 404 56 right\n");  // B hits a snowman
  for (int32_t move = 1; move <= 12; ++move) NextFrame();
  ASSERT_EQ(Score, 10);
  EXPECT_EQ(BestScore, 0) << "B has not seen A's save yet";
  Play("jump 1000 55\n");  // B's match runs out

  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(Score, 10);
  EXPECT_EQ(BestScore, 580);
  EXPECT_EQ(ReadWholeFile(BestScorePath()), "580");
  EXPECT_EQ(TScratchFolder::Names(DataHome.Folder()), std::vector<std::string>{"snow.bmp"});
  EXPECT_TRUE(Player->System.Errors.empty());
}

TEST_F(WholeGame, ThrowAtTheBottomEdgeIsNeverDrawnAndMeetsNothing) {
  // Each throw is played twice with the same pointer moves, with and without the press of
  // the right button, and the frames compared. With the pointer in the bottom 25 rows the
  // snowball's point starts on or below the bottom edge and its first move takes it to the
  // top edge. A point on the edge is not strictly inside the surface, so it is never drawn,
  // nor strictly inside the foreground or any other sprite, none of which reaches above
  // that edge, so it meets nothing.
  const struct {
    int32_t AimY;
    bool Seen;  // drawn, and splashing on the bottom row of the title picture
  } rows[] = {{574, true}, {575, false}, {599, false}};
  struct TRun {
    std::vector<uint64_t> Frames;
    std::string State;
    std::optional<double> FirstY;  // the snowball's Y after its first move
    bool Splashed = false;
  };
  auto run = [this](int32_t AimY, bool Press) {
    const std::string at = "565 " + std::to_string(AimY);
    Start("seed 12\nwait 200\nmove " + at + "\n" +
          (Press ? "down " + at + " right\nup " + at + " right\n" : ""));
    TRun result;
    for (int32_t frame = 1; frame <= 25; ++frame) {
      NextFrame();
      result.Frames.push_back(FrameHash(Player->System.LastFrame));
      for (TSnSprite* ball : All<TSnSprite>()) {
        if (frame == 1) result.FirstY = ball->Y;
        result.Splashed = result.Splashed || ball->Splashing;
      }
    }
    result.State = Player->State();
    return result;
  };

  for (const auto& row : rows) {
    SCOPED_TRACE("pointer at y " + std::to_string(row.AimY));
    const TRun without = run(row.AimY, false);
    const TRun with = run(row.AimY, true);
    // Seed 12: on the title screen snowman 1 stands just below the bottom edge, its head
    // under the point where the pointer throws (x 590, y 600 to 624). Left there, the
    // snowball would hit it.
    const TMonoSprite* snowman = All<TMonoSprite>().at(1);
    ASSERT_EQ(snowman->X, 411);
    ASSERT_EQ(snowman->Y, 600);
    const TPictureCollectionItem& man = Player->Form().ImageList.Items.FindImage("Man");
    ASSERT_NE(RGBTo565(man.Picture.At(590 - 411, 624 - 600)), RGBTo565(man.TransparentColor));

    ASSERT_TRUE(with.FirstY.has_value()) << "the press threw a snowball";
    EXPECT_EQ(*with.FirstY, row.Seen ? row.AimY + 25 : 0);
    EXPECT_EQ(with.Frames != without.Frames, row.Seen);
    EXPECT_EQ(with.Splashed, row.Seen);
    // Gone by now, and it left no trace: no score, no snowman hit.
    EXPECT_EQ(with.State, without.State);
    EXPECT_EQ(Score, 0);
    EXPECT_FALSE(snowman->IsHit);
  }
}

// The match ends while another copy hangs with the folder lock held, and never lets go. The
// save waits for it no longer than its limit, then saves all the same, and the frames go on.
TEST_F(WholeGame, ALockNobodyFreesDelaysTheSaveOnlyBriefly) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  Start(MatchUnderWay);
  Play("move 404 56\ndown 404 56 right\nup 404 56 right\n");
  for (int32_t move = 1; move <= 12; ++move) NextFrame();
  ASSERT_EQ(Score, 10);

  const THungCopy other(DataHome.Folder());
  ASSERT_TRUE(other.Locked());
  const auto start = std::chrono::steady_clock::now();
  Play("jump 1000 55\n");  // the match runs out, and its last tick saves
  const auto waited = std::chrono::steady_clock::now() - start;
  const auto waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(waited).count();
  std::cout << "the match end took " << waitedMs << " ms with the lock held\n";

  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(BestScore, 10);
  EXPECT_EQ(ReadWholeFile(BestScorePath()), "10");
  EXPECT_TRUE(Player->System.Errors.empty());
  EXPECT_GE(waited, kBestScoreLockWait) << "it took its turn politely first";
  EXPECT_LT(waited, kBestScoreLockWait * 10) << "it did not wait for the other copy to end";
  EXPECT_TRUE(other.Running());
  for (int32_t frame = 1; frame <= 5; ++frame) NextFrame();
}

}  // namespace
