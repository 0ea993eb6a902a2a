// A short soak: twenty thousand frames of the real game under seeded random mouse moves,
// presses, clicks and clock steps, checked after every turn (harness/SoakRun.h). tools/soak
// runs the same for a million frames and watches memory; leaks show up under LeakSanitizer
// in the sanitizer build of this test.
#include <gtest/gtest.h>

#include "game/BestScore.h"
#include "game/TempDataHome.h"
#include "harness/SoakRun.h"
#include "platform/base/Convert.h"
#include "platform/services/Files.h"

namespace {

using SoakTest = TempDataHome;

TEST_F(SoakTest, TwentyThousandFramesKeepTheSceneTheScoresAndTheFile) {
  TSoakRun run(2654435761u, 1);
  while (run.Figures().Frames < 20000) {
    ASSERT_TRUE(run.Step()) << run.Figures().Failure;
  }
  const TSoakFigures& f = run.Figures();
  // The run did what a player does: several matches, throws that scored and were saved,
  // snowballs in flight together.
  EXPECT_GE(f.Matches, 3);
  EXPECT_GT(f.BestScore, 0);
  EXPECT_GE(f.MaxSnowballs, 3);
  EXPECT_EQ(StrToInt(ReadWholeFile(BestScorePath())), f.BestScore);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"snow.bmp"}) << "no temporary file or backup is left";
}

}  // namespace
