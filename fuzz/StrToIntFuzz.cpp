// StrToInt against a slow reading of the same rules, and IntToStr back: any text either
// reads as the reference value or is refused with the message that quotes it (its first
// kQuotedTextLimit characters, as Windows-1251 characters in UTF-8).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/CodePage.h"
#include "platform/base/Convert.h"
#include "platform/base/Exception.h"

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

// The rules read the slow way: split the text into spaces, sign, prefix and digits first,
// then add the digits up in 128 bits.
std::optional<int32_t> Reference(const std::string& S) {
  size_t i = S.find_first_not_of(' ');
  if (i == std::string::npos) return std::nullopt;
  bool negative = false;
  if (S[i] == '+' || S[i] == '-') negative = S[i++] == '-';
  int base = 10;
  if (S.compare(i, 2, "0x") == 0 || S.compare(i, 2, "0X") == 0) {
    base = 16;
    i += 2;
  } else if (i < S.size() && (S[i] == '$' || S[i] == 'x' || S[i] == 'X')) {
    base = 16;
    i += 1;
  }
  const std::string digits = S.substr(i);
  if (digits.empty()) return std::nullopt;
  __int128 value = 0;
  for (char c : digits) {
    if (base == 10 ? !IsDigit(c) : !IsHexDigit(c)) return std::nullopt;
    const int d = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    value = value * base + d;
    if (value > (__int128{1} << 40)) return std::nullopt;  // far beyond either limit
  }
  if (base == 16) {
    if (value > 0xFFFFFFFF) return std::nullopt;
    uint32_t bits = static_cast<uint32_t>(value);
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string text(reinterpret_cast<const char*>(Data), Size);
  const std::optional<int32_t> expected = Reference(text);
  try {
    const int32_t value = StrToInt(text);
    if (!expected || *expected != value) std::abort();
    if (StrToInt(IntToStr(value)) != value) std::abort();
  } catch (const EConvertError& e) {
    if (expected) std::abort();
    // Quoted as Windows-1251 characters in UTF-8, cut after kQuotedTextLimit of them.
    std::string quote = Cp1251ToUtf8(std::string_view(text).substr(0, kQuotedTextLimit));
    if (text.size() > kQuotedTextLimit) quote += "…";
    if (e.Message != "'" + quote + "' is not a valid integer value") std::abort();
  }
  return 0;
}
