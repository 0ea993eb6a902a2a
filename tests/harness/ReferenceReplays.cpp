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
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace {

// "line N: 'actual' where the reference has 'expected'", for the first line that differs.
std::string FirstDifference(const std::string& Actual, const std::string& Expected) {
  size_t line = 1, a = 0, e = 0;
  while (a < Actual.size() || e < Expected.size()) {
    const size_t aEnd = std::min(Actual.find('\n', a), Actual.size());
    const size_t eEnd = std::min(Expected.find('\n', e), Expected.size());
    const std::string aLine = Actual.substr(a, aEnd - a), eLine = Expected.substr(e, eEnd - e);
    if (aLine != eLine || (a < Actual.size()) != (e < Expected.size()))
      return "line " + std::to_string(line) + ": '" + aLine + "' where the reference has '" + eLine + "'";
    a = aEnd + 1;
    e = eEnd + 1;
    ++line;
  }
  return "no line differs";
}

class ReferenceReplay : public ::testing::Test {
 public:
  explicit ReferenceReplay(fs::path Replay) : FReplay(std::move(Replay)) {}

  void TestBody() override {
    fs::path statePath = FReplay;
    statePath.replace_extension(".state");
    ASSERT_TRUE(fs::exists(statePath))
        << statePath << " is missing: every reference replay has its end state";
    const std::string expected = ReadWholeFile(statePath.string());
    const TScratchDataHome dataHome;
    const std::string actual = PlayReplay(LoadReplay(FReplay.string()));
    EXPECT_TRUE(actual == expected) << "the end state of " << FReplay << " differs from " << statePath
                                    << " at " << FirstDifference(actual, expected);
  }
  void TearDown() override { ResetGameState(); }

 private:
  fs::path FReplay;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* data = std::getenv("SNEZHKI_TEST_DATA");
  if (data == nullptr || *data == '\0') {
    std::fprintf(stderr, "reference_replays: SNEZHKI_TEST_DATA must name the tests' data folder\n");
    return 2;
  }
  const fs::path folder = fs::path(data) / "replays";
  std::vector<fs::path> replays;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().extension() == ".replay") replays.push_back(entry.path());
  std::sort(replays.begin(), replays.end());
  // Only the named ones, when names are given.
  if (argc > 1) {
    std::vector<fs::path> named;
    for (int i = 1; i < argc; ++i) {
      const fs::path path = folder / (std::string(argv[i]) + ".replay");
      if (!fs::exists(path)) {
        std::fprintf(stderr, "reference_replays: no %s\n", path.string().c_str());
        return 2;
      }
      named.push_back(path);
    }
    replays = named;
  }
  if (replays.empty()) {
    std::fprintf(stderr, "reference_replays: no *.replay in %s\n", folder.string().c_str());
    return 2;
  }
  for (const fs::path& replay : replays) {
    ::testing::RegisterTest("ReferenceReplay", replay.stem().string().c_str(), nullptr, nullptr, __FILE__,
                            __LINE__,
                            // GoogleTest takes ownership of the test it is handed.
                            [replay]() -> ::testing::Test* { return new ReferenceReplay(replay); });
  }
  return RUN_ALL_TESTS();
}
