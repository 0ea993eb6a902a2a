// Conversion between 32-bit integers and text, with the game's own reading rules:
// leading spaces, one sign, decimal digits or hexadecimal after "$", "x", "X", "0x" or "0X",
// and nothing after the number.
#pragma once

#include <cstdint>
#include <string>

// Reads S as a signed 32-bit integer. Decimal must fit -2147483648..2147483647;
// hexadecimal may have up to 32 significant bits and is read as two's complement
// ("$FFFFFFFF" is -1, a "-" sign then negates it). Anything else throws EConvertError
// "'S' is not a valid integer value" with the whole text.
int32_t StrToInt(const std::string& S);

// Value in decimal: a "-" for negative values, no leading zeros ("0" for zero).
std::string IntToStr(int32_t Value);
