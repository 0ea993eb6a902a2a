// Windows code page 1251 (Cyrillic), the code page of the game's own texts: one byte a
// character, ASCII below 0x80, the Russian alphabet at 0xC0..0xFF, and Ё, ё, the other
// Cyrillic letters of the region and typographic signs at 0x80..0xBF. Files the player
// writes by hand on the game's home desktop hold their text so.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character of one byte: 0x00..0x7F stand for themselves (control characters too);
// 0x98, which the code page leaves unassigned, gives U+FFFD REPLACEMENT CHARACTER.
char32_t Cp1251ToCodePoint(uint8_t Byte);

// Windows-1251 text as UTF-8, one character for every byte: "\xEF\xF1" gives "пс".
// Always valid UTF-8.
std::string Cp1251ToUtf8(std::string_view Bytes);
