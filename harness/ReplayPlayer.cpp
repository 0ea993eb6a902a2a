#include "harness/ReplayPlayer.h"

#include <charconv>
#include <sstream>

#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"

namespace {

// Whole numbers as integers, anything else in the shortest form that reads back the same.
std::string Num(double Value) {
  char Buffer[64];
  const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return std::string(Buffer, Result.ptr);
}

const char* YesNo(bool Value) { return Value ? "true" : "false"; }

}  // namespace

TReplayPlayer::TReplayPlayer(uint32_t Seed) : Application(System) {
  ResetGameState();
  System.Counter = Seed;
  FForm = std::make_unique<TMainForm>(Application);
  Application.Guard([this] { FForm->Show(); });
}

TReplayPlayer::~TReplayPlayer() = default;

void TReplayPlayer::Turn(uint32_t Milliseconds) {
  System.Advance(Milliseconds);
  Application.ProcessMessages(*FForm);
}

void TReplayPlayer::Wait(uint32_t Milliseconds) {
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
      if (OnFrame) OnFrame(C.Name, System.LastFrame);
      break;
  }
}

void TReplayPlayer::Play(const TReplay& Replay, const TFrameHandler& OnFrame) {
  for (const TReplayCommand& C : Replay.Commands) Run(C, OnFrame);
}

std::string TReplayPlayer::State() {
  std::ostringstream S;
  S << "attract " << YesNo(AttractMode) << "\n"
    << "score " << Score << "\n"
    << "time " << TimeLeft << "\n"
    << "best " << BestScore << "\n"
    << "aim " << AimX << " " << AimY << "\n"
    << "closed " << YesNo(FForm->Closed()) << "\n"
    << "frames " << System.PresentedFrames << "\n"
    << "errors " << System.Errors.size() << "\n";
  for (const std::string& E : System.Errors) S << "error " << E << "\n";

  TSpriteEngine& Engine = *FForm->DXSpriteEngine.Engine();
  int32_t Flakes = 0, Snowmen = 0, Snowballs = 0;
  std::ostringstream Actors;
  for (int32_t i = 0; i < Engine.ChildCount(); ++i) {
    TSprite* Sprite = Engine.ChildAt(i);
    if (dynamic_cast<TSnegSprite*>(Sprite) != nullptr) {
      ++Flakes;
    } else if (auto* Man = dynamic_cast<TMonoSprite*>(Sprite)) {
      Actors << "snowman " << Snowmen++ << " at " << Num(Man->X) << " " << Num(Man->Y) << " target "
             << Man->TargetX << " " << Man->TargetY << (Man->IsHit ? " hit" : "") << "\n";
    } else if (auto* Ball = dynamic_cast<TSnSprite*>(Sprite)) {
      Actors << "snowball " << Snowballs++ << " at " << Num(Ball->X) << " " << Num(Ball->Y) << " distance "
             << Num(Ball->Distance);
      if (Ball->Splashing) Actors << " splash " << int(Ball->SplashStage) << " " << int(Ball->SplashTick);
      Actors << "\n";
    }
  }
  S << "sprites " << Engine.SpriteCount() << "\n"
    << "flakes " << Flakes << "\n"
    << "snowmen " << Snowmen << "\n"
    << "snowballs " << Snowballs << "\n"
    << Actors.str();
  return S.str();
}

std::string PlayReplay(const TReplay& Replay, const TReplayPlayer::TFrameHandler& OnFrame) {
  TReplayPlayer Player(Replay.Seed);
  Player.Play(Replay, OnFrame);
  return Player.State();
}

uint64_t FrameHash(const TSurface& Frame) {
  uint64_t Hash = 14695981039346656037ull;
  const size_t RowBytes = static_cast<size_t>(Frame.Width()) * static_cast<size_t>(Frame.BitCount() / 8);
  for (int32_t y = 0; y < Frame.Height(); ++y) {
    const uint8_t* Row = Frame.Row(y);
    for (size_t i = 0; i < RowBytes; ++i) {
      Hash ^= Row[i];
      Hash *= 1099511628211ull;
    }
  }
  return Hash;
}
