// The replay text: a run of the game written down as clock steps and input, with the random
// seed. The grammar, with an example, is in docs/replays.md; ParseReplay is its one reader.
// The player that runs a replay is in harness/ReplayPlayer.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/desktop/Input.h"

// A replay that cannot be read or played: "line N: what is wrong".
class EReplayError : public Exception {
  using Exception::Exception;
};

struct TReplayCommand {
  enum class TKind { Wait, Jump, Move, Down, Up, Click, Key, Frame };
  TKind Kind = TKind::Wait;
  int32_t Line = 0;           // where it stands in the text, for messages
  uint32_t Milliseconds = 0;  // wait, jump
  uint32_t Times = 1;         // jump
  int32_t X = 0;              // mouse commands
  int32_t Y = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  uint16_t Key = 0;
  TShiftState Shift = 0;
  std::string Name;  // frame
};

struct TReplay {
  uint32_t Seed = 0;
  std::vector<TReplayCommand> Commands;  // everything after the seed, in order
};

// Reads a replay. Throws EReplayError "line N: ..." at the first line that is wrong.
TReplay ParseReplay(std::string_view Text);
// The same from a file; messages start with the file's path. EFOpenError when unreadable.
TReplay LoadReplay(const std::string& Path);
