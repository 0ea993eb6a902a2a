// Replays: reading the text, and playing it back the same way every time.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "harness/Replay.h"
#include "harness/ReplayPlayer.h"
#include "harness/ScratchFolder.h"
#include "platform/base/Exception.h"

namespace {

using K = TReplayCommand::TKind;

TEST(ReplayText, ReadsEveryCommand) {
  // The text also covers a trailing comment, a blank line, a CRLF ending, a leading tab and a last
  // line without a newline.
  const TReplay replay = ParseReplay(
      "# a comment line\n"
      "seed 4294967295   # the largest seed\n"
      "\n"
      "wait 11\n"
      "jump 1000 3\n"
      "jump 0\r\n"
      "move -5 600\n"
      "\tdown 10 20 right\n"
      "up 10 20\n"
      "click 799 0\n"
      "key 13 alt ctrl shift\n"
      "key 27\n"
      "frame after_the-throw2");
  EXPECT_EQ(replay.Seed, 4294967295u);
  // The seed goes into its own field and is not counted among the commands. The assert guards the
  // indexing below.
  ASSERT_EQ(replay.Commands.size(), 10u);
  const auto& c = replay.Commands;
  EXPECT_EQ(c[0].Kind, K::Wait);
  EXPECT_EQ(c[0].Milliseconds, 11u);
  EXPECT_EQ(c[0].Line, 4);
  EXPECT_EQ(c[1].Kind, K::Jump);
  EXPECT_EQ(c[1].Milliseconds, 1000u);
  EXPECT_EQ(c[1].Times, 3u);
  EXPECT_EQ(c[2].Milliseconds, 0u);
  // A jump without a count is made once.
  EXPECT_EQ(c[2].Times, 1u);
  EXPECT_EQ(c[3].Kind, K::Move);
  EXPECT_EQ(c[3].X, -5);
  EXPECT_EQ(c[3].Y, 600);
  EXPECT_EQ(c[4].Kind, K::Down);
  EXPECT_EQ(c[4].Button, TMouseButton::mbRight);
  EXPECT_EQ(c[5].Kind, K::Up);
  // Without a button word the left button is meant.
  EXPECT_EQ(c[5].Button, TMouseButton::mbLeft);
  EXPECT_EQ(c[6].Kind, K::Click);
  EXPECT_EQ(c[6].X, 799);
  EXPECT_EQ(c[7].Kind, K::Key);
  EXPECT_EQ(c[7].Key, 13);
  EXPECT_EQ(c[7].Shift, TShiftState{ssAlt | ssCtrl | ssShift});
  // No modifier words give the empty set, not the modifiers of the key line before.
  EXPECT_EQ(c[8].Shift, TShiftState{0});
  EXPECT_EQ(c[9].Kind, K::Frame);
  EXPECT_EQ(c[9].Name, "after_the-throw2");
  EXPECT_EQ(c[9].Line, 13);
}

// A faulty replay text and the complete message it must raise.
struct TBadText {
  const char* Text;
  const char* Message;
};

class ReplayErrors : public ::testing::TestWithParam<TBadText> {};

// Compares the whole message, so a change of wording, line number or limit in the parser needs the
// same change in the table below.
TEST_P(ReplayErrors, NameTheLineAndTheFault) {
  try {
    ParseReplay(GetParam().Text);
    FAIL() << "accepted";
  } catch (const EReplayError& e) {
    EXPECT_EQ(e.Message, GetParam().Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplayErrors,
    ::testing::Values(
        TBadText{"", "the replay has no 'seed N' line"},
        TBadText{"# only a comment\n", "the replay has no 'seed N' line"},
        TBadText{"wait 11\nseed 1\n", "line 1: the replay must start with 'seed N'"},
        TBadText{"seed 1\nseed 2\n", "line 2: a second seed"},
        TBadText{"seed -1\n", "line 1: '-1' is outside 0 .. 4294967295"},
        TBadText{"seed 4294967296\n", "line 1: '4294967296' is outside 0 .. 4294967295"},
        TBadText{"seed 1\n\nwalk 3\n", "line 3: unknown command 'walk'"},
        TBadText{"seed 1\nwait\n", "line 2: expected 'wait MS'"},
        TBadText{"seed 1\nwait 1 2\n", "line 2: expected 'wait MS'"},
        TBadText{"seed 1\nwait 1.5\n", "line 2: '1.5' is not a whole number"},
        TBadText{"seed 1\nwait 3600001\n", "line 2: '3600001' is outside 0 .. 3600000"},
        TBadText{"seed 1\njump 10 0\n", "line 2: '0' is outside 1 .. 100000"},
        TBadText{"seed 1\nmove 10\n", "line 2: expected 'move X Y'"},
        TBadText{"seed 1\nclick 1 2 right\n", "line 2: expected 'click X Y'"},
        TBadText{"seed 1\nmove 100001 0\n", "line 2: '100001' is outside -100000 .. 100000"},
        TBadText{"seed 1\nmove 99999999999999999999 0\n",
                 "line 2: '99999999999999999999' is outside -100000 .. 100000"},
        TBadText{"seed 1\ndown 1 2 wheel\n", "line 2: unknown button 'wheel' (left, right or middle)"},
        TBadText{"seed 1\nkey 13 super\n", "line 2: unknown modifier 'super' (alt, ctrl or shift)"},
        TBadText{"seed 1\nkey 65536\n", "line 2: '65536' is outside 0 .. 65535"},
        TBadText{"seed 1\nframe ../etc/x\n",
                 "line 2: frame name '../etc/x' must be 1 to 64 letters, digits, '-' or '_'"}));

TEST(ReplayFile, MessagesStartWithThePath) {
  TScratchDataHome folder;
  const std::string path = folder.Path() + "/bad.replay";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before LoadReplay opens it.
  std::ofstream(path) << "seed 1\nthrow 1 2\n";
  try {
    LoadReplay(path);
    FAIL() << "accepted";
  } catch (const EReplayError& e) {
    EXPECT_EQ(e.Message, path + ": line 2: unknown command 'throw'");
  }
  // A file that cannot be opened raises the file error, not EReplayError, so callers can meet
  // either type.
  EXPECT_THROW(LoadReplay(folder.Path() + "/missing.replay"), EFOpenError);
}

// A replay with fixed seed played from scratch: with its own empty data folder, so that
// no best score of another run leaks in.
class Replaying : public ::testing::Test {
 protected:
  // Playing a replay changes the global game state, which must not reach the next test.
  void TearDown() override { ResetGameState(); }

  struct TRun {
    std::string State;
    std::map<std::string, uint64_t> Frames;  // hash of each named frame
  };
  // The data folder is declared first, so it exists before the playback starts and lasts until the
  // run is over. Frames are kept as hashes under their names; a name used twice in one replay
  // would keep only the later hash.
  static TRun Play(const std::string& Text) {
    TScratchDataHome dataHome;
    TRun run;
    run.State = PlayReplay(ParseReplay(Text), [&](const std::string& Name, const TSurface& Frame) {
      run.Frames[Name] = FrameHash(Frame);
    });
    return run;
  }
};

// Moves, clicks and a right-button press with four named frames between them. The waits and jumps
// add up to 120 + 3000 + 100 + 150 + 3 * 1000 = 6370 ms.
const char* const Busy =
    "seed 31337\n"
    "move 380 80\n"
    "wait 120\n"
    "frame title\n"
    "click 380 80\n"
    "wait 3000\n"
    "move 500 300\n"
    "down 500 300 right\n"
    "up 500 300 right\n"
    "wait 100\n"
    "frame flying\n"
    "move 400 570\n"
    "click 400 570\n"
    "wait 150\n"
    "frame splash\n"
    "jump 1000 3\n"
    "frame late\n";

TEST_F(Replaying, SameReplayGivesTheSameFramesAndState) {
  const TRun first = Play(Busy);
  // Played again in the same process with no reset in between, so anything the first run left in
  // the globals and the second picked up would show as a difference.
  const TRun second = Play(Busy);
  EXPECT_EQ(first.State, second.State);
  EXPECT_EQ(first.Frames, second.Frames);
  // One entry for each frame command; without this, two empty maps would also compare equal.
  ASSERT_EQ(first.Frames.size(), 4u);
  // The frames show different scenes, and the seed decides the scene.
  EXPECT_NE(first.Frames.at("title"), first.Frames.at("flying"));
  EXPECT_NE(first.Frames.at("flying"), first.Frames.at("splash"));
  std::string otherSeed = Busy;
  // Only the seed at the start of the text changes; the commands stay the same, so a difference
  // can come only from the random draws.
  otherSeed.replace(0, std::string("seed 31337").size(), "seed 31338");
  const TRun other = Play(otherSeed);
  EXPECT_NE(other.State, first.State);
  EXPECT_NE(other.Frames.at("title"), first.Frames.at("title"));
}

TEST_F(Replaying, StateNamesTheGameVariablesAndTheActors) {
  // The 22 ms make two frames of 11 ms. The press throws one ball, which brings the 2 + 101 + 41
  // sprites of the scene to 145.
  const std::string state = Play(
                                "seed 9\n"
                                "move 200 100\n"
                                "down 200 100 middle\n"
                                "wait 22\n")
                                .State;
  // The frames' hash: a run's own fingerprint, which ReplayTest's other tests compare.
  std::smatch hash;
  ASSERT_TRUE(std::regex_search(state, hash, std::regex("frames hash [0-9a-f]{16}\n"))) << state;
  // The hash line must follow directly after "frames 2" and its newline, which are 9 characters
  // long.
  EXPECT_EQ(hash.position(0), static_cast<std::ptrdiff_t>(state.find("frames 2\n") + 9));
  // Cuts the hash line out, so that the lines around it can be compared as fixed text. The
  // comparison stops at the first snowman, whose target depends on the seed.
  const std::string rest = hash.prefix().str() + hash.suffix().str();
  EXPECT_EQ(rest.substr(0, rest.find("snowman 0 ")),
            "attract true\n"
            "score 0\n"
            "time 0\n"
            "best 0\n"
            "aim 200 100\n"
            "closed false\n"
            "frames 2\n"
            "errors 0\n"
            "sprites 145\n"
            "flakes 101\n"
            "snowmen 41\n"
            "snowballs 1\n");
  // Snowman 0 starts at 800 whatever the seed, so its position can be written out, but the search
  // text ends before the drawn target.
  EXPECT_NE(state.find("snowman 0 at 800 600 target "), std::string::npos);
  EXPECT_NE(state.find("snowman 40 at "), std::string::npos);
  // The ball starts at the aim of 200, 100 plus 25 each way.
  EXPECT_NE(state.find("\nsnowball 0 at 225 125 distance 2\n"), std::string::npos);
}

TEST_F(Replaying, FrameBeforeTheFirstPresentedFrameFails) {
  try {
    Play("seed 1\nwait 5\nframe early\n");
    FAIL() << "accepted";
  } catch (const EReplayError& e) {
    EXPECT_EQ(e.Message, "line 3: no frame has been presented yet");
  }
}

TEST_F(Replaying, WaitRunsFramesEveryElevenMillisecondsAndJumpOnce) {
  // The player is driven directly here, without a replay text, so the test sets up the empty data
  // folder itself, before the player.
  TScratchDataHome dataHome;
  TReplayPlayer player(1);
  player.Wait(110);
  EXPECT_EQ(player.System.PresentedFrames, 10);
  player.Turn(5000);  // a stall: one frame, one tick, nothing piles up
  EXPECT_EQ(player.System.PresentedFrames, 11);
  // A single step of the countdown, although 5000 ms have gone by.
  EXPECT_EQ(TimeLeft, -1);
  // A wait of zero lets no time pass and so presents no further frame.
  player.Wait(0);
  EXPECT_EQ(player.System.PresentedFrames, 11);
}

}  // namespace
