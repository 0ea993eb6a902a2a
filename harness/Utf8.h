// Reading strict UTF-8 back, for the checks that the game's own text is valid UTF-8 (the
// code-page tests and the best-score fuzz target).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Reads one character of strict UTF-8 from the front of Text: the shortest form, no
// surrogates, nothing beyond U+10FFFF. Takes it off Text; nullopt when Text does not start
// with one.
inline std::optional<char32_t> TakeUtf8(std::string_view& Text) {
  if (Text.empty()) return std::nullopt;
  const auto byte = [&](size_t I) { return static_cast<uint8_t>(Text[I]); };
  const uint8_t lead = byte(0);
  size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    length = 1, c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (Text.size() < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  Text.remove_prefix(length);
  return c;
}
