// Conversion between 32-bit integers and text, with the game's own reading rules:
// leading spaces, one sign, decimal digits or hexadecimal after "$", "x", "X", "0x" or "0X",
// and nothing after the number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reads S as a signed 32-bit integer. Decimal must fit -2147483648..2147483647;
// hexadecimal may have up to 32 significant bits and is read as two's complement
// ("$FFFFFFFF" is -1, a "-" sign then negates it). Anything else throws EConvertError
// "'S' is not a valid integer value" (see ThrowNotAnInteger for how S is quoted).
int32_t StrToInt(const std::string& S);

// The most characters of a refused text the message quotes: enough to recognise it, and a
// message box of a sensible size however long the text is.
inline constexpr size_t kQuotedTextLimit = 100;

// Throws the EConvertError of StrToInt for S: "'S' is not a valid integer value". S is
// quoted as Windows-1251 characters in UTF-8 (platform/base/CodePage.h; "\xEF\xF1" shows as
// "пс"), bytes below 0x80 as they are: all of it when it has at most kQuotedTextLimit
// characters (bytes), else its first kQuotedTextLimit characters and "…" (U+2026).
[[noreturn]] void ThrowNotAnInteger(std::string_view S);

// Value in decimal: a "-" for negative values, no leading zeros ("0" for zero).
std::string IntToStr(int32_t Value);
