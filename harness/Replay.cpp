/*
 * Reads replay text in one pass, line by line, into a TReplay. ParseReplay cuts out a line, drops
 * its comment, splits the rest into words and checks their number before it touches a word by
 * index. A bad line ends in Fail, which throws, so a TReplay is returned complete or not at all.
 * The words are views into the text being parsed; only a frame's name is copied into the result.
 * LoadReplay does the same for a file and puts its path in front of the message.
 */
#include "harness/Replay.h"

#include <charconv>
#include <system_error>

#include "platform/services/Files.h"

namespace {

constexpr int64_t MaxCoordinate = 100000;
constexpr int64_t MaxMilliseconds = 3600000;
constexpr int64_t MaxTimes = 100000;

// A word of the replay in quotes, for messages. Built by appending: gcc 12 at -O3 takes
// `"'" + std::string(Word)`, which inserts in front of a fresh string, for an overlapping
// copy (-Wrestrict).
std::string Quoted(std::string_view Word) {
  std::string text;
  text.reserve(Word.size() + 2);
  text += '\'';
  text += Word;
  text += '\'';
  return text;
}

// Since this never returns, Button can end in a call to it without returning a value.
[[noreturn]] void Fail(int32_t Line, const std::string& What) {
  throw EReplayError("line " + std::to_string(Line) + ": " + What);
}

std::vector<std::string_view> Words(std::string_view Text) {
  std::vector<std::string_view> result;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < Text.size() && Text[i] != ' ' && Text[i] != '\t') ++i;
    // Trailing blanks leave start at the end of the text, so no empty word is added; a blank line
    // gives an empty list.
    if (i > start) result.push_back(Text.substr(start, i - start));
  }
  return result;
}

int64_t Number(int32_t Line, std::string_view Word, int64_t Min, int64_t Max) {
  int64_t value = 0;
  const char* end = Word.data() + Word.size();
  const auto [Ptr, Error] = std::from_chars(Word.data(), end, value);
  // A number too big for int64_t counts as out of range, not as bad syntax. "12x" stops short of
  // end and falls through to the next check, as do "+5" and "1.5".
  if (Error == std::errc::result_out_of_range ||
      (Error == std::errc{} && Ptr == end && (value < Min || value > Max)))
    Fail(Line, Quoted(Word) + " is outside " + std::to_string(Min) + " .. " + std::to_string(Max));
  if (Error != std::errc{} || Ptr != end) Fail(Line, Quoted(Word) + " is not a whole number");
  return value;
}

void Arguments(int32_t Line, const std::vector<std::string_view>& W, size_t Min, size_t Max,
               const std::string& Usage) {
  // The verb is not counted. W must hold at least the verb, or the subtraction wraps around;
  // ParseReplay skips lines without words before it calls this.
  const size_t count = W.size() - 1;
  if (count < Min || count > Max) Fail(Line, "expected '" + Usage + "'");
}

TMouseButton Button(int32_t Line, std::string_view Word) {
  if (Word == "left") return TMouseButton::mbLeft;
  if (Word == "right") return TMouseButton::mbRight;
  if (Word == "middle") return TMouseButton::mbMiddle;
  Fail(Line, "unknown button " + Quoted(Word) + " (left, right or middle)");
}

bool GoodFrameName(std::string_view Name) {
  for (char c : Name) {
    const bool good =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!good) return false;
  }
  // An empty name passes the loop untouched, so it is refused here.
  return !Name.empty() && Name.size() <= 64;
}

}  // namespace

TReplay ParseReplay(std::string_view Text) {
  using K = TReplayCommand::TKind;
  TReplay replay;
  bool haveSeed = false;
  int32_t line = 0;
  size_t pos = 0;
  // With <=, empty text and the end after a final newline still count as one empty line. The loop
  // then stops because pos becomes size + 1.
  while (pos <= Text.size()) {
    size_t end = Text.find('\n', pos);
    if (end == std::string_view::npos) end = Text.size();
    std::string_view raw = Text.substr(pos, end - pos);
    pos = end + 1;
    ++line;
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    // Words splits at spaces and tabs only, so the '\r' of a CRLF line would stick to the last
    // word and "5\r" would not read as a number. Where a comment was cut off, the '\r' went with
    // it.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::vector<std::string_view> w = Words(raw);
    if (w.empty()) continue;

    const std::string_view verb = w[0];
    if (verb == "seed") {
      Arguments(line, w, 1, 1, "seed N");
      if (haveSeed) Fail(line, "a second seed");
      if (!replay.Commands.empty()) Fail(line, "the seed must come before every other command");
      replay.Seed = static_cast<uint32_t>(Number(line, w[1], 0, UINT32_MAX));
      haveSeed = true;
      continue;
    }
    // This stands after the seed branch, so nothing but the seed can be the first command.
    if (!haveSeed) Fail(line, "the replay must start with 'seed N'");

    TReplayCommand c;
    c.Line = line;
    if (verb == "wait") {
      Arguments(line, w, 1, 1, "wait MS");
      c.Kind = K::Wait;
      c.Milliseconds = static_cast<uint32_t>(Number(line, w[1], 0, MaxMilliseconds));
    } else if (verb == "jump") {
      Arguments(line, w, 1, 2, "jump MS [TIMES]");
      c.Kind = K::Jump;
      c.Milliseconds = static_cast<uint32_t>(Number(line, w[1], 0, MaxMilliseconds));
      if (w.size() == 3) c.Times = static_cast<uint32_t>(Number(line, w[2], 1, MaxTimes));
    } else if (verb == "move" || verb == "down" || verb == "up" || verb == "click") {
      const bool takesButton = verb == "down" || verb == "up";
      // Move and click take exactly two numbers; down and up may have a third argument, the
      // button.
      Arguments(line, w, 2, takesButton ? 3 : 2,
                std::string(verb) + " X Y" + (takesButton ? " [BUTTON]" : ""));
      c.Kind = verb == "move" ? K::Move : verb == "down" ? K::Down : verb == "up" ? K::Up : K::Click;
      c.X = static_cast<int32_t>(Number(line, w[1], -MaxCoordinate, MaxCoordinate));
      c.Y = static_cast<int32_t>(Number(line, w[2], -MaxCoordinate, MaxCoordinate));
      // Four words can only be a down or an up here, as Arguments has refused them for the others.
      // Without the word the button stays mbLeft.
      if (w.size() == 4) c.Button = Button(line, w[3]);
    } else if (verb == "key") {
      Arguments(line, w, 1, 4, "key CODE [alt] [ctrl] [shift]");
      c.Kind = K::Key;
      c.Key = static_cast<uint16_t>(Number(line, w[1], 0, 65535));
      // Modifiers may come in any order, and a repeated one changes nothing, as its bit is already
      // set.
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i] == "alt") {
          c.Shift |= ssAlt;
        } else if (w[i] == "ctrl") {
          c.Shift |= ssCtrl;
        } else if (w[i] == "shift") {
          c.Shift |= ssShift;
        } else {
          Fail(line, "unknown modifier " + Quoted(w[i]) + " (alt, ctrl or shift)");
        }
      }
    } else if (verb == "frame") {
      Arguments(line, w, 1, 1, "frame NAME");
      if (!GoodFrameName(w[1]))
        Fail(line, "frame name " + Quoted(w[1]) + " must be 1 to 64 letters, digits, '-' or '_'");
      c.Kind = K::Frame;
      c.Name = std::string(w[1]);
    } else {
      Fail(line, "unknown command " + Quoted(verb));
    }
    replay.Commands.push_back(std::move(c));
  }
  // Reached when the text holds nothing but blank lines and comments, so there is no line to name.
  if (!haveSeed) throw EReplayError("the replay has no 'seed N' line");
  return replay;
}

TReplay LoadReplay(const std::string& Path) {
  // Outside the try, so an error from reading the file passes through as it is, without the path
  // being added.
  const std::string text = ReadWholeFile(Path);
  try {
    return ParseReplay(text);
  } catch (const EReplayError& e) {
    throw EReplayError(Path + ": " + e.Message);
  }
}
