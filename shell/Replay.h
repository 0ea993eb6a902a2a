// Replays: a run of the game written down as text and played back without a window, with
// the real main form on the headless desktop. The same replay gives the same frames and
// the same state every time; whole-game tests and the frame tool are replays.
//
// The text, one command a line; "#" starts a comment, blank lines are skipped:
//
//   seed N               the random seed (what the performance counter answers at start-up),
//                        0 to 4294967295; the first command, exactly once
//   wait MS              MS milliseconds pass as they would on the desktop: the clock moves
//                        one millisecond at a time and the loop takes a turn after each, so a
//                        frame comes every 11 ms and the match clock ticks every 1000 ms;
//                        "wait 0" takes one turn without moving the clock
//   jump MS [TIMES]      the clock jumps MS milliseconds at once, then the loop takes one turn:
//                        at most one frame and one tick (ticks and frames do not pile up);
//                        TIMES times over (1 to 100000, default 1), to run a clock fast
//   move X Y             the mouse moves to (X, Y), in drawing-surface pixels
//   down X Y [BUTTON]    a mouse button is pressed: left (the default), right or middle
//   up X Y [BUTTON]      and released
//   click X Y            down and up of the left button at one place
//   key CODE [MOD...]    a key is pressed: virtual-key code (27 Esc, 13 Enter), with any of
//                        the modifiers alt, ctrl, shift
//   frame NAME           names the frame presented last (letters, digits, "-" and "_"); the
//                        frame tool writes it as NAME.bmp
//
// Input commands only queue their event; the loop takes queued events at its next turn
// (in the next wait or jump), before that turn's timer ticks and frame, as on the desktop.
// A press throws from the aim point of the last move, so a throw at a place is written
//   move 400 300
//   down 400 300
// Coordinates lie within -100000 .. 100000, times within 0 .. 3600000.
//
// The game state lives in program-wide variables: one player at a time. The best-score file
// is read and written under $XDG_DATA_HOME: point it at a scratch folder first
// (TScratchDataHome).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/Surface.h"
#include "platform/Types.h"
#include "platform/headless/HeadlessSystem.h"
#include "shell/MainForm.h"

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

// The game started as the program starts it, on a headless desktop whose clock and input
// only the replay moves.
class TReplayPlayer {
 public:
  using TFrameHandler = std::function<void(const std::string& Name, const TSurface& Frame)>;

  // Game state of program start, the performance counter set to Seed, the main form
  // created (FormCreate included) and shown for the first time.
  explicit TReplayPlayer(uint32_t Seed);
  ~TReplayPlayer();
  TReplayPlayer(const TReplayPlayer&) = delete;
  TReplayPlayer& operator=(const TReplayPlayer&) = delete;

  THeadlessSystem System;
  TApplication Application;
  TMainForm& Form() { return *FForm; }

  // Carries out one command. A "frame" before any frame was presented raises EReplayError.
  void Run(const TReplayCommand& Command, const TFrameHandler& OnFrame = {});
  // Every command of the replay, in order (the seed is the constructor's business).
  void Play(const TReplay& Replay, const TFrameHandler& OnFrame = {});

  // One turn of the loop after Milliseconds more have passed, and many such turns.
  void Turn(uint32_t Milliseconds);
  void Wait(uint32_t Milliseconds);

  // The state as text, for comparison with a reference: the game variables, whether the
  // form is closed, the frames presented, the error boxes, the sprites by kind, then every
  // snowman and snowball with its position and own fields, in tree order.
  std::string State();

 private:
  std::unique_ptr<TMainForm> FForm;
};

// Plays a whole replay from its seed and answers the end state.
std::string PlayReplay(const TReplay& Replay, const TReplayPlayer::TFrameHandler& OnFrame = {});

// A fingerprint of a frame's pixels (FNV-1a over every row), to tell frames apart cheaply.
uint64_t FrameHash(const TSurface& Frame);

// Points XDG_DATA_HOME at a new empty folder for as long as it lives, so that a replay
// neither reads nor spoils the player's best score; the folder is removed and the old
// value restored afterwards. Throws EFCreateError when no folder can be made.
class TScratchDataHome {
 public:
  TScratchDataHome();
  ~TScratchDataHome();
  TScratchDataHome(const TScratchDataHome&) = delete;
  TScratchDataHome& operator=(const TScratchDataHome&) = delete;

  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
  bool FHadOld = false;
  std::string FOld;
};
