// Breaking an error box's message into lines, for a box that breaks lines only where the text
// has a '\n' and grows as wide as its widest line: SDL's X11 message box. Boxes that wrap
// their text themselves (those of Windows, for one) need none of this.
//
// The rule, line by line: take characters while the line fits in the width; at the first one
// that does not, break at the last space taken (or at that character, when it is a space
// itself): the space makes way for the break and is not shown. A line without a space to
// break at is broken before the character that does not fit, which is always the start of a
// UTF-8 character, never one of its continuation bytes. A line takes at least one character,
// however narrow the width. Every '\n' of the message stays a break; a '\r' (the CR of a CR LF
// from a file) is a character like any other, as it is to the box, which measures it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The width of one character, given as its UTF-8 bytes, in the box's font.
using TCharWidth = std::function<int32_t(std::string_view Character)>;

struct TMessageLine {
  std::string_view Text;
  // What follows the line in the message: "\n" (a break of the message's own), " " (the
  // space the line was broken at), or "" (the message's end, or a break inside a run without
  // spaces). The lines' Text and Break one after another are the message.
  std::string_view Break;
};

// The lines of Message, each at most MaxWidth wide unless it is a single character. Views
// into Message.
std::vector<TMessageLine> MessageLines(std::string_view Message, int32_t MaxWidth, const TCharWidth& Width);

// The room SDL's X11 message box keeps free on either side of it on its desktop: for the
// window manager's frame and a little of the desktop beside it.
inline constexpr int32_t kMessageBoxMargin = 16;

// Message as SDL's X11 message box should get it on a desktop DesktopWidth pixels wide, in
// a font whose lines are LineHeight pixels high: with its lines (MessageLines) joined by
// '\n', so that the box fits with kMessageBoxMargin to spare on either side. The box is as
// wide as its widest line and LineHeight + 2 pixels more on either side.
std::string FitMessageToDesktop(std::string_view Message, int32_t DesktopWidth, int32_t LineHeight,
                                const TCharWidth& Width);
