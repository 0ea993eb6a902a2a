// Plays a replay (harness/Replay.h) with the real main form on the headless desktop, whose
// clock and input only the replay moves. The same replay gives the same frames and the same
// state every time; whole-game tests, the reference replays and the frame tool use it.
//
// The game state lives in program-wide variables: one player at a time. The best-score file
// is read and written under $XDG_DATA_HOME: point it at a scratch folder first
// (TScratchDataHome, harness/ScratchFolder.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "harness/Replay.h"
#include "platform/desktop/Application.h"
#include "platform/headless/HeadlessSystem.h"
#include "platform/pixels/Surface.h"
#include "shell/MainForm.h"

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
  // Whether every frame presented goes into FramesHash, which State() then shows: what tells
  // two runs' pictures apart, on one system or on two. Off by default, since it reads every
  // pixel of every frame.
  bool HashFrames = false;
  uint64_t FramesHash = 14695981039346656037ull;  // FNV-1a over the frames' own hashes
  TMainForm& Form() { return *FForm; }

  // Carries out one command. A "frame" before any frame was presented raises EReplayError.
  void Run(const TReplayCommand& Command, const TFrameHandler& OnFrame = {});
  // Every command of the replay, in order (the seed is the constructor's business).
  void Play(const TReplay& Replay, const TFrameHandler& OnFrame = {});

  // One turn of the loop after Milliseconds more have passed, and many such turns.
  void Turn(uint32_t Milliseconds);
  void Wait(uint32_t Milliseconds);

  // The state as text, for comparison with a reference: the game variables, whether the
  // form is closed, the frames presented (and with HashFrames their hash), the error boxes, the sprites by
  // kind, then every snowman and snowball with its position and own fields, in tree order.
  std::string State();

 private:
  std::unique_ptr<TMainForm> FForm;
};

// Plays a whole replay from its seed and answers the end state, with the hash of its frames.
std::string PlayReplay(const TReplay& Replay, const TReplayPlayer::TFrameHandler& OnFrame = {});

// A fingerprint of a frame's pixels (FNV-1a over every row), to tell frames apart cheaply.
uint64_t FrameHash(const TSurface& Frame);
