/*
 * Runs replay commands against a main form on a headless system and describes the outcome as text.
 * Clock commands end in Turn, which advances the clock, processes messages once and, if asked,
 * folds a newly presented frame into FramesHash. Input commands go to System and call no Turn, so
 * a replay needs a wait or jump after them to move the clock on. State reads the program-wide game
 * variables, the form and the sprites.
 */
#include "harness/ReplayPlayer.h"

#include <charconv>
#include <sstream>

#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "harness/ShortestDouble.h"

namespace {

// Whole numbers as integers, anything else in the shortest form that reads back the same.
// Where the C++ library lacks the floating-point to_chars (libc++ 14, in the web build), the
// same text from ShortestDouble.
#ifdef __cpp_lib_to_chars
std::string Num(double Value) {
  // 64 characters are plenty: the longest shortest form of a double has 24, as in
  // "-1.7976931348623157e+308". to_chars writes no terminating zero, hence the string built from
  // the end pointer.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
  return std::string(buffer, result.ptr);
}
#else
std::string Num(double Value) { return ShortestDouble(Value); }
#endif

const char* YesNo(bool Value) { return Value ? "true" : "false"; }

std::string Hex(uint64_t Value) {
  char buffer[17];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, 16);
  // to_chars leaves out leading zeros, so they are put back to a fixed 16 digits: 0x1f becomes
  // fourteen zeros and "1f".
  return std::string(16 - static_cast<size_t>(result.ptr - buffer), '0') + std::string(buffer, result.ptr);
}

}  // namespace

TReplayPlayer::TReplayPlayer(uint32_t Seed) : Application(System) {
  // The order matters: the game variables are reset and the counter seeded before the form is
  // created, so whatever its creation reads or draws starts from the replay's seed and not from an
  // earlier player's state.
  ResetGameState();
  System.Counter = Seed;
  FForm = std::make_unique<TMainForm>(Application);
  Application.Guard([this] { FForm->Show(); });
}

// Members go in reverse order of declaration, so the form is destroyed before the Application it
// was given, and that before System.
TReplayPlayer::~TReplayPlayer() = default;

void TReplayPlayer::Turn(uint32_t Milliseconds) {
  System.Advance(Milliseconds);
  const int32_t before = System.PresentedFrames;
  Application.ProcessMessages(*FForm);
  // A turn presents one frame at most.
  if (HashFrames && System.PresentedFrames != before) {
    const uint64_t frame = FrameHash(System.LastFrame);
    // The hash goes in byte by byte, lowest first, by shifting the value instead of reading its
    // memory, so the result does not depend on the machine's byte order.
    for (int32_t shift = 0; shift < 64; shift += 8) {
      FramesHash ^= (frame >> shift) & 0xFF;
      FramesHash *= 1099511628211ull;
    }
  }
}

void TReplayPlayer::Wait(uint32_t Milliseconds) {
  // A wait of 0 still gives the loop one turn. Otherwise "wait 50" is 50 turns of 1 ms, where
  // "jump 50" is a single turn of 50 ms.
  if (Milliseconds == 0) Turn(0);
  for (uint32_t i = 0; i < Milliseconds; ++i) Turn(1);
}

void TReplayPlayer::Run(const TReplayCommand& C, const TFrameHandler& OnFrame) {
  using K = TReplayCommand::TKind;
  switch (C.Kind) {
    case K::Wait:
      Wait(C.Milliseconds);
      break;
    case K::Jump:
      for (uint32_t i = 0; i < C.Times; ++i) Turn(C.Milliseconds);
      break;
    case K::Move:
      System.MouseMove(C.X, C.Y, C.Shift);
      break;
    case K::Down:
      System.MouseDown(C.X, C.Y, C.Button);
      break;
    case K::Up:
      System.MouseUp(C.X, C.Y, C.Button);
      break;
    case K::Click:
      System.Click(C.X, C.Y);
      break;
    case K::Key:
      System.KeyDown(C.Key, C.Shift);
      break;
    case K::Frame:
      if (System.PresentedFrames == 0)
        throw EReplayError("line " + std::to_string(C.Line) + ": no frame has been presented yet");
      // Calling an empty std::function would throw, so without a handler a frame command only
      // checks that a frame exists.
      if (OnFrame) OnFrame(C.Name, System.LastFrame);
      break;
  }
}

void TReplayPlayer::Play(const TReplay& Replay, const TFrameHandler& OnFrame) {
  for (const TReplayCommand& c : Replay.Commands) Run(c, OnFrame);
}

std::string TReplayPlayer::State() {
  std::ostringstream s;
  s << "attract " << YesNo(AttractMode) << "\n"
    << "score " << Score << "\n"
    << "time " << TimeLeft << "\n"
    << "best " << BestScore << "\n"
    << "aim " << AimX << " " << AimY << "\n"
    << "closed " << YesNo(FForm->Closed()) << "\n"
    << "frames " << System.PresentedFrames << "\n";
  if (HashFrames) s << "frames hash " << Hex(FramesHash) << "\n";
  s << "errors " << System.Errors.size() << "\n";
  for (const std::string& e : System.Errors) s << "error " << e << "\n";

  TSpriteEngine& engine = *FForm->DXSpriteEngine.Engine();
  int32_t flakes = 0, snowmen = 0, snowballs = 0;
  // The actors' lines are collected apart, because the totals printed before them are known only
  // after the loop.
  std::ostringstream actors;
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (dynamic_cast<TSnegSprite*>(sprite) != nullptr) {
      ++flakes;
    } else if (auto* man = dynamic_cast<TMonoSprite*>(sprite)) {
      actors << "snowman " << snowmen++ << " at " << Num(man->X) << " " << Num(man->Y) << " target "
             << man->TargetX << " " << man->TargetY << (man->IsHit ? " hit" : "") << "\n";
    } else if (auto* ball = dynamic_cast<TSnSprite*>(sprite)) {
      actors << "snowball " << snowballs++ << " at " << Num(ball->X) << " " << Num(ball->Y) << " distance "
             << Num(ball->Distance);
      if (ball->Splashing) actors << " splash " << int(ball->SplashStage) << " " << int(ball->SplashTick);
      actors << "\n";
    }
  }
  s << "sprites " << engine.SpriteCount() << "\n"
    << "flakes " << flakes << "\n"
    << "snowmen " << snowmen << "\n"
    << "snowballs " << snowballs << "\n"
    << actors.str();
  return s.str();
}

std::string PlayReplay(const TReplay& Replay, const TReplayPlayer::TFrameHandler& OnFrame) {
  TReplayPlayer player(Replay.Seed);
  // Set before Play so that Turn hashes from the first command on; what the constructor presented
  // is not in the hash.
  player.HashFrames = true;
  player.Play(Replay, OnFrame);
  return player.State();
}

uint64_t FrameHash(const TSurface& Frame) {
  uint64_t hash = 14695981039346656037ull;
  // Only the pixel bytes of a row count, without any padding after them: 800 pixels of 24 bits are
  // 2400 bytes.
  const size_t rowBytes = static_cast<size_t>(Frame.Width()) * static_cast<size_t>(Frame.BitCount() / 8);
  for (int32_t y = 0; y < Frame.Height(); ++y) {
    const uint8_t* row = Frame.Row(y);
    for (size_t i = 0; i < rowBytes; ++i) {
      hash ^= row[i];
      hash *= 1099511628211ull;
    }
  }
  return hash;
}
