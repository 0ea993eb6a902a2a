// The reference replays: every NAME.replay in $SNEZHKI_TEST_DATA/replays is played from its
// seed with an empty data folder and must end in exactly the state written in NAME.state
// beside it. Each replay is a test of its own, ReferenceReplay.NAME; CTest runs each one as
//   reference_replays NAME
// and with no name the program runs them all. A new reference replay needs no code: put the
// two files in the folder (docs/replays.md says how to make the state).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "harness/Replay.h"
#include "harness/ReplayPlayer.h"
#include "harness/ScratchFolder.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// "line N: 'actual' where the reference has 'expected'", for the first line that differs.
std::string FirstDifference(const std::string& Actual, const std::string& Expected) {
  size_t Line = 1, A = 0, E = 0;
  while (A < Actual.size() || E < Expected.size()) {
    const size_t AEnd = std::min(Actual.find('\n', A), Actual.size());
    const size_t EEnd = std::min(Expected.find('\n', E), Expected.size());
    const std::string ALine = Actual.substr(A, AEnd - A), ELine = Expected.substr(E, EEnd - E);
    if (ALine != ELine || (A < Actual.size()) != (E < Expected.size()))
      return "line " + std::to_string(Line) + ": '" + ALine + "' where the reference has '" + ELine + "'";
    A = AEnd + 1;
    E = EEnd + 1;
    ++Line;
  }
  return "no line differs";
}

class ReferenceReplay : public ::testing::Test {
 public:
  explicit ReferenceReplay(fs::path Replay) : FReplay(std::move(Replay)) {}

  void TestBody() override {
    fs::path StatePath = FReplay;
    StatePath.replace_extension(".state");
    ASSERT_TRUE(fs::exists(StatePath))
        << StatePath << " is missing: every reference replay has its end state";
    const std::string Expected = ReadWholeFile(StatePath.string());
    const TScratchDataHome DataHome;
    const std::string Actual = PlayReplay(LoadReplay(FReplay.string()));
    EXPECT_TRUE(Actual == Expected) << "the end state of " << FReplay << " differs from " << StatePath
                                    << " at " << FirstDifference(Actual, Expected);
  }
  void TearDown() override { ResetGameState(); }

 private:
  fs::path FReplay;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* Data = std::getenv("SNEZHKI_TEST_DATA");
  if (Data == nullptr || *Data == '\0') {
    std::fprintf(stderr, "reference_replays: SNEZHKI_TEST_DATA must name the tests' data folder\n");
    return 2;
  }
  const fs::path Folder = fs::path(Data) / "replays";
  std::vector<fs::path> Replays;
  std::error_code Error;
  for (const auto& Entry : fs::directory_iterator(Folder, Error))
    if (Entry.path().extension() == ".replay") Replays.push_back(Entry.path());
  std::sort(Replays.begin(), Replays.end());
  // Only the named ones, when names are given.
  if (argc > 1) {
    std::vector<fs::path> Named;
    for (int i = 1; i < argc; ++i) {
      const fs::path Path = Folder / (std::string(argv[i]) + ".replay");
      if (!fs::exists(Path)) {
        std::fprintf(stderr, "reference_replays: no %s\n", Path.c_str());
        return 2;
      }
      Named.push_back(Path);
    }
    Replays = Named;
  }
  if (Replays.empty()) {
    std::fprintf(stderr, "reference_replays: no *.replay in %s\n", Folder.c_str());
    return 2;
  }
  for (const fs::path& Replay : Replays) {
    ::testing::RegisterTest("ReferenceReplay", Replay.stem().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            // GoogleTest takes ownership of the test it is handed.
                            [Replay]() -> ::testing::Test* { return new ReferenceReplay(Replay); });
  }
  return RUN_ALL_TESTS();
}
