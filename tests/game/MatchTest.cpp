#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "game/Match.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Memo.h"

namespace fs = std::filesystem;

namespace {

class Match : public TempDataHome {
 protected:
  // The state right after a start-up that read Best from the file.
  void StartUp(const std::string& Best) {
    PutFile(Best);
    LoadBestScore(Memo1);
    AttractMode = true;
  }
  TMemo Memo1;
};

TEST_F(Match, ClickStartsAMatchOnlyInAttractMode) {
  AttractMode = true;
  TimeLeft = -1000;
  Score = 40;
  BestScore = 120;
  StartMatch();
  EXPECT_FALSE(AttractMode);
  EXPECT_EQ(TimeLeft, 60);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(BestScore, 120);

  TimeLeft = 17;
  Score = 30;
  StartMatch();  // during a match: nothing
  EXPECT_FALSE(AttractMode);
  EXPECT_EQ(TimeLeft, 17);
  EXPECT_EQ(Score, 30);
}

TEST_F(Match, SixtyFirstTickEndsTheMatch) {
  StartUp("120");
  StartMatch();
  for (int tick = 1; tick <= 60; ++tick) {
    EXPECT_FALSE(ClockTick(Memo1));
    ASSERT_FALSE(AttractMode) << "tick " << tick;
    ASSERT_EQ(TimeLeft, 60 - tick);
  }
  Score = 250;
  EXPECT_TRUE(ClockTick(Memo1));
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(TimeLeft, -1);
  EXPECT_EQ(BestScore, 250);
  EXPECT_EQ(Get(File()), "250");
}

TEST_F(Match, FirstTickAfterStartUp) {
  StartUp("0");
  EXPECT_FALSE(ClockTick(Memo1));
  EXPECT_EQ(TimeLeft, -1);
  EXPECT_TRUE(AttractMode);
  EXPECT_EQ(Get(File()), "0");
}

struct TEndCase {
  std::string File;  // best-score file at start-up
  int32_t Score;     // score at the end of the match
  bool Written;
  std::string FileAfter;
  int32_t BestAfter;
};

class MatchEnd : public Match, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(MatchEnd, WritesOnlyAStrictlyHigherScore) {
  const TEndCase& c = GetParam();
  StartUp(c.File);
  StartMatch();
  for (int tick = 0; tick < 60; ++tick) ClockTick(Memo1);
  Score = c.Score;
  EXPECT_EQ(ClockTick(Memo1), c.Written);
  EXPECT_EQ(Get(File()), c.FileAfter);
  EXPECT_EQ(BestScore, c.BestAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, MatchEnd,
                         ::testing::Values(TEndCase{"120", 120, false, "120", 120},
                                           TEndCase{"120", 110, false, "120", 120},
                                           TEndCase{"120", 130, true, "130", 130},
                                           TEndCase{"-5", 0, true, "0", 0},
                                           TEndCase{"$78", 130, true, "130", 130}));

TEST_F(Match, NegativeBestScoreIsReplacedByTheFirstTick) {
  StartUp("-5");
  EXPECT_EQ(BestScore, -5);
  EXPECT_TRUE(ClockTick(Memo1));
  EXPECT_EQ(Get(File()), "0");
  EXPECT_EQ(BestScore, 0);
}

TEST_F(Match, AttractModeScoreIsWrittenAtTheNextTickOnly) {
  StartUp("0");
  ClockTick(Memo1);
  Score = 10;  // a snowball thrown on the title screen hit a snowman
  EXPECT_TRUE(ClockTick(Memo1));
  EXPECT_EQ(Get(File()), "10");
  EXPECT_EQ(BestScore, 10);

  PutFile("999");  // any further write would show
  EXPECT_FALSE(ClockTick(Memo1));
  EXPECT_EQ(Get(File()), "999");

  StartMatch();
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(BestScore, 10);
}

TEST_F(Match, FailedSaveKeepsBestScoreAndRetriesEveryTick) {
  StartUp("120");
  StartMatch();
  for (int tick = 0; tick < 60; ++tick) ClockTick(Memo1);
  Score = 250;
  fs::remove(File());
  fs::create_directory(File());  // the file cannot be replaced now
  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_THROW(ClockTick(Memo1), EFCreateError);
    EXPECT_TRUE(AttractMode);  // set before the save was tried
    EXPECT_EQ(TimeLeft, -1 - tick);
    EXPECT_EQ(BestScore, 120);
  }
  fs::remove(File());
  EXPECT_TRUE(ClockTick(Memo1));
  EXPECT_EQ(BestScore, 250);
  EXPECT_EQ(Get(File()), "250");
}

// The clock as the form owns it, with every report recorded.
class MatchClock : public Match {
 protected:
  void SetUp() override {
    Match::SetUp();
    StartUp("0");
    Score = 10;  // above the best score: every tick tries to save
  }
  // Two ways to make the save fail, with different messages.
  void BlockWithFolder() {
    Unblock();
    fs::create_directory(File());
  }
  void BlockWithPlainFile() {
    fs::remove_all(Folder());
    std::ofstream(Folder()) << "x";
  }
  void Unblock() {
    fs::remove_all(Folder());
    fs::create_directory(Folder());
  }

  std::vector<std::string> Reports;
  TMatchClock Clock{[this](const std::exception& E) {
    EXPECT_NE(dynamic_cast<const EFCreateError*>(&E), nullptr);
    Reports.push_back(E.what());
  }};
};

TEST_F(MatchClock, RepeatedFailureIsReportedOnce) {
  BlockWithFolder();
  for (int tick = 0; tick < 5; ++tick) Clock.Tick(Memo1);
  EXPECT_EQ(Reports,
            std::vector<std::string>{"Cannot create file \"" + File() + "\". " + OSErrorDescription(EISDIR)});
  EXPECT_EQ(BestScore, 0);
}

TEST_F(MatchClock, ChangedMessageIsReportedAgain) {
  BlockWithFolder();
  Clock.Tick(Memo1);
  BlockWithPlainFile();
  Clock.Tick(Memo1);
  Clock.Tick(Memo1);
  BlockWithFolder();
  Clock.Tick(Memo1);
  const std::string isFolder = "Cannot create file \"" + File() + "\". " + OSErrorDescription(EISDIR);
  const std::string notFolder = "Cannot create file \"" + File() + "\". " + OSErrorDescription(ENOTDIR);
  EXPECT_EQ(Reports, (std::vector<std::string>{isFolder, notFolder, isFolder}));
}

TEST_F(MatchClock, FailureAfterASuccessfulSaveIsReportedAgain) {
  BlockWithFolder();
  Clock.Tick(Memo1);
  Clock.Tick(Memo1);
  Unblock();
  Clock.Tick(Memo1);
  EXPECT_EQ(BestScore, 10);
  EXPECT_EQ(Get(File()), "10");

  Score = 20;
  BlockWithFolder();
  Clock.Tick(Memo1);
  Clock.Tick(Memo1);
  EXPECT_EQ(Reports.size(), 2u);
  EXPECT_EQ(Reports[0], Reports[1]);
  EXPECT_EQ(BestScore, 10);
}

}  // namespace
