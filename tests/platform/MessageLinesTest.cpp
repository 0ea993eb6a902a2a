#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/Convert.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"
#include "platform/window/MessageLines.h"

namespace {

// The font SDL's X11 box gets from the X server's fixed fonts here: 7-pixel cells, but "…"
// and "‰" come from a wider font of the same set, 17 pixels. Lines are 16 pixels high.
int32_t BoxFontWidth(std::string_view Character) { return Character == "…" || Character == "‰" ? 17 : 7; }
constexpr int32_t kBoxLineHeight = 16;

int32_t LineWidth(std::string_view Text) {
  int32_t width = 0;
  for (size_t i = 0; i < Text.size();) {
    size_t n = 1;
    while (i + n < Text.size() && (static_cast<unsigned char>(Text[i + n]) & 0xC0) == 0x80) ++n;
    width += BoxFontWidth(Text.substr(i, n));
    i += n;
  }
  return width;
}

bool IsOneCharacter(std::string_view Text) {
  return !Text.empty() && std::all_of(Text.begin() + 1, Text.end(),
                                      [](char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; });
}

// What holds for the lines of any message: they give the message back, breaks are only what
// they may be, no line is too wide unless it is one character, and a break inside a run
// never comes before a continuation byte.
void ExpectSoundLines(const std::string& Message, int32_t MaxWidth, const std::vector<TMessageLine>& Lines) {
  ASSERT_FALSE(Lines.empty());
  std::string joined;
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TMessageLine& line = Lines[i];
    joined.append(line.Text).append(line.Break);
    EXPECT_TRUE(line.Break == "" || line.Break == " " || line.Break == "\n") << "line " << i;
    EXPECT_TRUE(LineWidth(line.Text) <= MaxWidth || IsOneCharacter(line.Text)) << "line " << i;
    if (i > 0 && Lines[i - 1].Break.empty()) {
      ASSERT_FALSE(line.Text.empty()) << "line " << i;
      EXPECT_NE(static_cast<unsigned char>(line.Text[0]) & 0xC0, 0x80) << "line " << i;
    }
  }
  EXPECT_EQ(Lines.back().Break, "");
  EXPECT_EQ(joined, Message);
}

std::string Repeat(std::string_view Text, size_t Count) {
  std::string s;
  for (size_t i = 0; i < Count; ++i) s += Text;
  return s;
}

// The box's message for a best-score file whose text starts with Start and runs on beyond
// what the memo reads, as the game makes it.
std::string BoxTextForLongFile(const std::string& Start, char Rest) {
  std::string text = Start;
  text.resize(kMemoReadLimit, Rest);
  try {
    ThrowNotAnInteger(text);
  } catch (const EConvertError& e) {
    return ErrorBoxText(e.Message);
  }
  return {};
}

}  // namespace

TEST(MessageLines, BreakAtTheLastSpaceThatFitsAndInsideRunsWithoutSpaces) {
  struct Case {
    const char* Name;
    std::string Message;
    int32_t MaxWidth;
    std::vector<std::string> Lines;
  } cases[] = {
      {"a short message stays one line",
       "'12a' is not a valid integer value.",
       700,
       {"'12a' is not a valid integer value."}},
      {"spaces, a run broken, a line filled exactly",
       "Cannot open file /home/player/snow.bmp. Permission denied",
       20 * 7,
       {"Cannot open file", "/home/player/snow.bm", "p. Permission denied"}},
      {"the space just past the width", "aaaa bbbb", 4 * 7, {"aaaa", "bbbb"}},
      {"the last space that fits", "aa bb cc dd", 8 * 7, {"aa bb cc", "dd"}},
      {"of two spaces only the one at the break goes", "aa  bb", 3 * 7, {"aa ", "bb"}},
      {"a hundred sevens",
       Repeat("7", 100),
       30 * 7,
       {Repeat("7", 30), Repeat("7", 30), Repeat("7", 30), Repeat("7", 10)}},
      {"a long run after a word", "see 777777777", 5 * 7, {"see", "77777", "7777"}},
      {"Cyrillic counts characters, not bytes", "пспспсп", 3 * 7, {"псп", "спс", "п"}},
      {"one- and two-byte characters mixed", "aпbсcдeё", 3 * 7, {"aпb", "сcд", "eё"}},
      {"three-byte characters", "€€€€€", 2 * 7, {"€€", "€€", "€"}},
      {"a wide character that does not fit", "7777…", 4 * 7 + 16, {"7777", "…"}},
      {"a wide character that just fits", "7777…", 4 * 7 + 17, {"7777…"}},
      {"a character wider than the line", "a…b", 10, {"a", "…", "b"}},
      {"no width at all", "ab", 0, {"a", "b"}},
      {"a CR LF stays, its CR a character",
       "'120\r\n' is not a valid integer value.",
       700,
       {"'120\r", "' is not a valid integer value."}},
      {"a CR LF in a narrow box",
       "'120\r\n' is not a valid integer value.",
       10 * 7,
       {"'120\r", "' is not a", "valid", "integer", "value."}},
      {"a CR that fills the line", "aaa\r\nb", 3 * 7, {"aaa", "\r", "b"}},
      {"a line feed where the line is full", "aaaa\nbbbb", 4 * 7, {"aaaa", "bbbb"}},
      {"a line feed at the end", "ab\n", 700, {"ab", ""}},
      {"stray continuation bytes stay with what is before them", "п\x80\x80п", 7, {"п\x80\x80", "п"}},
      {"an empty message", "", 700, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::vector<TMessageLine> lines = MessageLines(c.Message, c.MaxWidth, BoxFontWidth);
    std::vector<std::string> texts;
    for (const TMessageLine& line : lines) texts.emplace_back(line.Text);
    EXPECT_EQ(texts, c.Lines);
    ExpectSoundLines(c.Message, c.MaxWidth, lines);
  }
}

TEST(MessageLines, TheWidthComesFromTheMeasureNotFromBytesOrCharacters) {
  // Every character 1 wide but "m" 3: a line takes fewer m than i.
  const auto width = [](std::string_view C) { return C == "m" ? 3 : 1; };
  std::vector<std::string> texts;
  for (const TMessageLine& line : MessageLines("mmmmiiiiii mm", 8, width)) texts.emplace_back(line.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"mm", "mmii", "iiii", "mm"}));
}

// The message of a best-score file of 100 MB on the small desktops the game meets: the box
// SDL makes of it (its widest line and 18 pixels on either side) fits on the desktop.
TEST(MessageLines, ALongFilesMessageFitsSmallDesktops) {
  const std::string sevens = BoxTextForLongFile("7", '7');
  ASSERT_EQ(sevens, std::string("'") + Repeat("7", 100) + "…' is not a valid integer value.");
  const std::string cyrillic = BoxTextForLongFile("\xEF\xF1", '9');
  ASSERT_EQ(cyrillic, std::string("'пс") + Repeat("9", 98) + "…' is not a valid integer value.");

  struct Case {
    std::string Message;
    int32_t DesktopWidth;
    std::string Shown;
  } cases[] = {
      {sevens, 1280, sevens},
      {sevens, 800, std::string("'") + Repeat("7", 100) + "…'\nis not a valid integer value."},
      {sevens, 640,
       std::string("'") + Repeat("7", 80) + "\n" + Repeat("7", 20) + "…' is not a valid integer value."},
      {cyrillic, 800, std::string("'пс") + Repeat("9", 98) + "…'\nis not a valid integer value."},
      {cyrillic, 640,
       std::string("'пс") + Repeat("9", 78) + "\n" + Repeat("9", 20) + "…' is not a valid integer value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.DesktopWidth);
    const std::string shown = FitMessageToDesktop(c.Message, c.DesktopWidth, kBoxLineHeight, BoxFontWidth);
    EXPECT_EQ(shown, c.Shown);
    int32_t widest = 0;
    for (size_t start = 0; start <= shown.size();) {
      const size_t end = std::min(shown.find('\n', start), shown.size());
      widest = std::max(widest, LineWidth(std::string_view(shown).substr(start, end - start)));
      start = end + 1;
    }
    EXPECT_LE(widest + 2 * (kBoxLineHeight + 2), c.DesktopWidth);
  }
}
