#include "harness/Replay.h"

#include <charconv>
#include <system_error>

#include "platform/Files.h"

namespace {

constexpr int64_t MaxCoordinate = 100000;
constexpr int64_t MaxMilliseconds = 3600000;
constexpr int64_t MaxTimes = 100000;

// A word of the replay in quotes, for messages. Built by appending: gcc 12 at -O3 takes
// `"'" + std::string(Word)`, which inserts in front of a fresh string, for an overlapping
// copy (-Wrestrict).
std::string Quoted(std::string_view Word) {
  std::string Text;
  Text.reserve(Word.size() + 2);
  Text += '\'';
  Text += Word;
  Text += '\'';
  return Text;
}

[[noreturn]] void Fail(int32_t Line, const std::string& What) {
  throw EReplayError("line " + std::to_string(Line) + ": " + What);
}

std::vector<std::string_view> Words(std::string_view Text) {
  std::vector<std::string_view> Result;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
    const size_t Start = i;
    while (i < Text.size() && Text[i] != ' ' && Text[i] != '\t') ++i;
    if (i > Start) Result.push_back(Text.substr(Start, i - Start));
  }
  return Result;
}

int64_t Number(int32_t Line, std::string_view Word, int64_t Min, int64_t Max) {
  int64_t Value = 0;
  const char* End = Word.data() + Word.size();
  const auto [Ptr, Error] = std::from_chars(Word.data(), End, Value);
  if (Error == std::errc::result_out_of_range ||
      (Error == std::errc{} && Ptr == End && (Value < Min || Value > Max)))
    Fail(Line, Quoted(Word) + " is outside " + std::to_string(Min) + " .. " + std::to_string(Max));
  if (Error != std::errc{} || Ptr != End) Fail(Line, Quoted(Word) + " is not a whole number");
  return Value;
}

void Arguments(int32_t Line, const std::vector<std::string_view>& W, size_t Min, size_t Max,
               const std::string& Usage) {
  const size_t Count = W.size() - 1;
  if (Count < Min || Count > Max) Fail(Line, "expected '" + Usage + "'");
}

TMouseButton Button(int32_t Line, std::string_view Word) {
  if (Word == "left") return TMouseButton::mbLeft;
  if (Word == "right") return TMouseButton::mbRight;
  if (Word == "middle") return TMouseButton::mbMiddle;
  Fail(Line, "unknown button " + Quoted(Word) + " (left, right or middle)");
}

bool GoodFrameName(std::string_view Name) {
  for (char c : Name) {
    const bool Good =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!Good) return false;
  }
  return !Name.empty() && Name.size() <= 64;
}

}  // namespace

TReplay ParseReplay(std::string_view Text) {
  using K = TReplayCommand::TKind;
  TReplay Replay;
  bool HaveSeed = false;
  int32_t Line = 0;
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Raw = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    ++Line;
    if (const size_t Hash = Raw.find('#'); Hash != std::string_view::npos) Raw = Raw.substr(0, Hash);
    if (!Raw.empty() && Raw.back() == '\r') Raw.remove_suffix(1);
    const std::vector<std::string_view> W = Words(Raw);
    if (W.empty()) continue;

    const std::string_view Verb = W[0];
    if (Verb == "seed") {
      Arguments(Line, W, 1, 1, "seed N");
      if (HaveSeed) Fail(Line, "a second seed");
      if (!Replay.Commands.empty()) Fail(Line, "the seed must come before every other command");
      Replay.Seed = static_cast<uint32_t>(Number(Line, W[1], 0, UINT32_MAX));
      HaveSeed = true;
      continue;
    }
    if (!HaveSeed) Fail(Line, "the replay must start with 'seed N'");

    TReplayCommand C;
    C.Line = Line;
    if (Verb == "wait") {
      Arguments(Line, W, 1, 1, "wait MS");
      C.Kind = K::Wait;
      C.Milliseconds = static_cast<uint32_t>(Number(Line, W[1], 0, MaxMilliseconds));
    } else if (Verb == "jump") {
      Arguments(Line, W, 1, 2, "jump MS [TIMES]");
      C.Kind = K::Jump;
      C.Milliseconds = static_cast<uint32_t>(Number(Line, W[1], 0, MaxMilliseconds));
      if (W.size() == 3) C.Times = static_cast<uint32_t>(Number(Line, W[2], 1, MaxTimes));
    } else if (Verb == "move" || Verb == "down" || Verb == "up" || Verb == "click") {
      const bool TakesButton = Verb == "down" || Verb == "up";
      Arguments(Line, W, 2, TakesButton ? 3 : 2,
                std::string(Verb) + " X Y" + (TakesButton ? " [BUTTON]" : ""));
      C.Kind = Verb == "move" ? K::Move : Verb == "down" ? K::Down : Verb == "up" ? K::Up : K::Click;
      C.X = static_cast<int32_t>(Number(Line, W[1], -MaxCoordinate, MaxCoordinate));
      C.Y = static_cast<int32_t>(Number(Line, W[2], -MaxCoordinate, MaxCoordinate));
      if (W.size() == 4) C.Button = Button(Line, W[3]);
    } else if (Verb == "key") {
      Arguments(Line, W, 1, 4, "key CODE [alt] [ctrl] [shift]");
      C.Kind = K::Key;
      C.Key = static_cast<uint16_t>(Number(Line, W[1], 0, 65535));
      for (size_t i = 2; i < W.size(); ++i) {
        if (W[i] == "alt") {
          C.Shift |= ssAlt;
        } else if (W[i] == "ctrl") {
          C.Shift |= ssCtrl;
        } else if (W[i] == "shift") {
          C.Shift |= ssShift;
        } else {
          Fail(Line, "unknown modifier " + Quoted(W[i]) + " (alt, ctrl or shift)");
        }
      }
    } else if (Verb == "frame") {
      Arguments(Line, W, 1, 1, "frame NAME");
      if (!GoodFrameName(W[1]))
        Fail(Line, "frame name " + Quoted(W[1]) + " must be 1 to 64 letters, digits, '-' or '_'");
      C.Kind = K::Frame;
      C.Name = std::string(W[1]);
    } else {
      Fail(Line, "unknown command " + Quoted(Verb));
    }
    Replay.Commands.push_back(std::move(C));
  }
  if (!HaveSeed) throw EReplayError("the replay has no 'seed N' line");
  return Replay;
}

TReplay LoadReplay(const std::string& Path) {
  const std::string Text = ReadWholeFile(Path);
  try {
    return ParseReplay(Text);
  } catch (const EReplayError& E) {
    throw EReplayError(Path + ": " + E.Message);
  }
}
