#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TempDataHome.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "game/Match.h"
#include "harness/Processes.h"
#include "harness/SystemFacts.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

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

// Another copy of the game changed the file after our start-up read "120"; our match then
// ends with 300. A score in the file as high as ours is adopted and the file left alone; a
// lower score, a text that is no score, or no file at all is replaced as ever.
struct TOtherCopyCase {
  const char* Name;
  std::optional<std::string> File;  // what the other copy left; nullopt: it removed the file
  bool Written;
  std::string FileAfter;
  int32_t BestAfter;
  std::vector<std::string> NamesAfter;
};

void PrintTo(const TOtherCopyCase& Case, std::ostream* Out) { *Out << Case.Name; }

const std::vector<std::string> FileOnly{"snow.bmp"};
const std::vector<std::string> FileAndBackup{"snow.bmp", "snow.bmp.bak"};

class MatchEndAfterAnotherCopy : public Match, public ::testing::WithParamInterface<TOtherCopyCase> {};

TEST_P(MatchEndAfterAnotherCopy, NeverLowersTheFilesScore) {
  const TOtherCopyCase& c = GetParam();
  StartUp("120");
  StartMatch();
  for (int tick = 0; tick < 60; ++tick) ClockTick(Memo1);
  Score = 300;
  if (c.File)
    PutFile(*c.File);
  else
    fs::remove(File());
  EXPECT_EQ(ClockTick(Memo1), c.Written);
  EXPECT_EQ(Get(File()), c.FileAfter);
  EXPECT_EQ(BestScore, c.BestAfter);
  EXPECT_EQ(FolderNames(), c.NamesAfter);
  if (c.NamesAfter == FileAndBackup) {
    EXPECT_EQ(Get(Backup()), *c.File);
  }
  EXPECT_EQ(Score, 300);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MatchEndAfterAnotherCopy,
    ::testing::Values(TOtherCopyCase{"Higher", "580", false, "580", 580, FileOnly},
                      TOtherCopyCase{"HigherByTheReadingRules", "$244", false, "$244", 580, FileOnly},
                      TOtherCopyCase{"Equal", "300", false, "300", 300, FileOnly},
                      TOtherCopyCase{"Lower", "200", true, "300", 300, FileOnly},
                      TOtherCopyCase{"NoNumber", "twelve", true, "300", 300, FileAndBackup},
                      TOtherCopyCase{"HigherWithALineBreak", "580\n", true, "300", 300, FileAndBackup},
                      TOtherCopyCase{"Removed", std::nullopt, true, "300", 300, FileOnly}),
    [](const ::testing::TestParamInfo<TOtherCopyCase>& Info) { return std::string(Info.param.Name); });

// Two programs for real: this one holds the folder lock and writes 580 as the other copy,
// while a child process, which read 0 at its start, ends its match with 70. The child waits
// for the lock, then finds 580 and keeps it. (On Windows, which has no fork, the child is a
// thread: the lock belongs to a thread there, so the thread waits for it all the same.)
TEST_F(Match, SecondProgramWaitsForTheLockAndKeepsTheHigherScore) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  StartUp("0");
  StartMatch();
  TimeLeft = 0;
  Score = 70;

  // The child is made before the lock is taken: an inherited opening of the folder would
  // share our lock and keep it held after we release it.
  TOtherProgram child([this] {
    std::vector<int32_t> result{-1, -1};
    result[0] = ClockTick(Memo1) ? 1 : 0;
    result[1] = BestScore;
    return result;
  });

  {
    const TFolderLock lock(Folder(), 0ms);
    ASSERT_TRUE(lock.Held());
    child.Go();
    // Well inside the child's limit: a child that did not wait would have saved its 70 by
    // now and ended.
    std::this_thread::sleep_for(kBestScoreLockWait / 4);
    EXPECT_FALSE(child.Ended()) << "the child ended while the lock was held";
    EXPECT_EQ(Get(File()), "0") << "the child saved without waiting for the lock";
    Put(File(), "580");  // the other copy's save, made while it holds the lock
  }

  const std::vector<int32_t> result = child.Answer();
  ASSERT_EQ(result.size(), 2u) << "the child did not answer";
  EXPECT_EQ(result[0], 0) << "the child wrote the file";
  EXPECT_EQ(result[1], 580);
  EXPECT_EQ(Get(File()), "580");
  EXPECT_EQ(FolderNames(), FileOnly);
}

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
  EXPECT_EQ(Reports, std::vector<std::string>{"Cannot create file \"" + File() + "\". " +
                                              OSErrorDescription(kFolderInTheWay)});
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
  const std::string isFolder =
      "Cannot create file \"" + File() + "\". " + OSErrorDescription(kFolderInTheWay);
  const std::string notFolder = "Cannot create file \"" + File() + "\". " + OSErrorDescription(kFileOnTheWay);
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
