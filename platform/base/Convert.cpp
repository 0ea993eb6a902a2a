#include "platform/base/Convert.h"

#include <string_view>

#include "platform/base/CodePage.h"
#include "platform/base/Exception.h"

namespace {

int HexDigitValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

}  // namespace

void ThrowNotAnInteger(std::string_view S) {
  // One byte is one character of the code page, so the cut never splits a character.
  std::string quote = Cp1251ToUtf8(S.substr(0, kQuotedTextLimit));
  if (S.size() > kQuotedTextLimit) quote += "…";
  throw EConvertError("'" + quote + "' is not a valid integer value");
}

int32_t StrToInt(const std::string& S) {
  std::string_view t = S;
  size_t i = 0;
  // Only the space itself is skipped: a tab before the number makes it invalid.
  while (i < t.size() && t[i] == ' ') ++i;

  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == t.size()) ThrowNotAnInteger(S);  // nothing after spaces, sign or prefix

  if (hex) {
    // Up to 32 significant bits; leading zeros are free.
    uint32_t value = 0;
    for (; i < t.size(); ++i) {
      int d = HexDigitValue(t[i]);
      if (d < 0 || value > 0x0FFFFFFFu) ThrowNotAnInteger(S);
      value = (value << 4) | static_cast<uint32_t>(d);
    }
    // Two's complement throughout: "-$80000000" wraps back to the lowest value.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
  }

  // Decimal: the magnitude may reach 2147483648 only with a minus sign.
  const uint32_t limit = negative ? 2147483648u : 2147483647u;
  uint32_t magnitude = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c < '0' || c > '9') ThrowNotAnInteger(S);
    uint32_t d = static_cast<uint32_t>(c - '0');
    if (magnitude > (limit - d) / 10) ThrowNotAnInteger(S);
    magnitude = magnitude * 10 + d;
  }
  return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

std::string IntToStr(int32_t Value) { return std::to_string(Value); }
