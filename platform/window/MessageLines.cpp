/*
 * Splits a message into lines by measured character widths, then joins those lines with '\n' for a
 * box of limited width. The lines are views, so the message must outlive them; the joined text is
 * a copy.
 */
#include "platform/window/MessageLines.h"

namespace {

bool IsContinuationByte(char C) { return (static_cast<unsigned char>(C) & 0xC0) == 0x80; }

// The bytes of the character at Pos: its first byte and the continuation bytes after it.
size_t CharacterLength(std::string_view Text, size_t Pos) {
  size_t end = Pos + 1;
  while (end < Text.size() && IsContinuationByte(Text[end])) ++end;
  return end - Pos;
}

}  // namespace

std::vector<TMessageLine> MessageLines(std::string_view Message, int32_t MaxWidth, const TCharWidth& Width) {
  std::vector<TMessageLine> lines;
  size_t start = 0;
  for (;;) {
    int32_t width = 0;
    size_t pos = start;
    size_t space = std::string_view::npos;  // the last space after the line's first character
    bool full = false;
    while (pos < Message.size() && Message[pos] != '\n') {
      const size_t length = CharacterLength(Message, pos);
      // Noted before the width test, so a space that does not fit can itself be the break. With
      // MaxWidth 5 and characters 1 wide, "ab cd ef" gives "ab cd", and the next line starts at
      // "ef".
      if (pos > start && Message[pos] == ' ') space = pos;
      const int32_t w = Width(Message.substr(pos, length));
      if (pos > start && width + w > MaxWidth) {
        full = true;
        break;
      }
      width += w;
      pos += length;
    }
    if (full && space != std::string_view::npos) {
      lines.push_back({Message.substr(start, space - start), Message.substr(space, 1)});
      start = space + 1;
    } else if (full) {
      lines.push_back({Message.substr(start, pos - start), Message.substr(pos, 0)});
      start = pos;
    } else if (pos < Message.size()) {
      lines.push_back({Message.substr(start, pos - start), Message.substr(pos, 1)});
      start = pos + 1;
    } else {
      // Reached for an empty message or after a final '\n' too, adding an empty line, so the
      // result never is empty and lines.front() below is valid.
      lines.push_back({Message.substr(start), Message.substr(Message.size())});
      return lines;
    }
  }
}

std::string FitMessageToDesktop(std::string_view Message, int32_t DesktopWidth, int32_t LineHeight,
                                const TCharWidth& Width) {
  const int32_t textWidth = DesktopWidth - 2 * kMessageBoxMargin - 2 * (LineHeight + 2);
  const std::vector<TMessageLine> lines = MessageLines(Message, textWidth, Width);
  std::string shown(lines.front().Text);
  for (size_t i = 1; i < lines.size(); ++i) {
    shown += '\n';
    shown += lines[i].Text;
  }
  return shown;
}
