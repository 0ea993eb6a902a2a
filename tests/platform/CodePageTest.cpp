#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "harness/Utf8.h"
#include "platform/base/CodePage.h"

namespace {

std::string Byte(int B) { return std::string(1, static_cast<char>(B)); }

TEST(Cp1251, KnownCharactersByValue) {
  const struct {
    uint8_t Byte;
    char32_t Char;
  } cases[] = {
      {0xC0, 0x0410},  // А
      {0xDF, 0x042F},  // Я
      {0xE0, 0x0430},  // а
      {0xFF, 0x044F},  // я
      {0xA8, 0x0401},  // Ё
      {0xB8, 0x0451},  // ё
      {0x88, 0x20AC},  // €
      {0xB9, 0x2116},  // №
      {0x85, 0x2026},  // …
      {0x80, 0x0402},  // Ђ
      {0xA0, 0x00A0},  // no-break space
      {0xAD, 0x00AD},  // soft hyphen
      {0xA5, 0x0490},  // Ґ
      {0x98, 0xFFFD},  // unassigned
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1251ToCodePoint(c.Byte), c.Char) << std::hex << int{c.Byte};
  }
  EXPECT_EQ(Cp1251ToUtf8("\xEF\xF1"), "пс");
  EXPECT_EQ(Cp1251ToUtf8("\xD1\xF7\xB8\xF2: 120"), "Счёт: 120");
}

// The whole upper half against the code page's chart, written out as text (NBSP and the
// soft hyphen as escapes, as they do not show).
TEST(Cp1251, UpperHalfIsTheCodePagesChart) {
  const std::string chart =
      "ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏ"
      "ђ‘’“”•–—\uFFFD™љ›њќћџ"
      "\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї"
      "°±Ііґµ¶·ё№є»јЅѕї"
      "АБВГДЕЖЗИЙКЛМНОП"
      "РСТУФХЦЧШЩЪЫЬЭЮЯ"
      "абвгдежзийклмноп"
      "рстуфхцчшщъыьэюя";
  std::string_view rest = chart;
  for (int b = 0x80; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const std::optional<char32_t> expected = TakeUtf8(rest);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Cp1251ToCodePoint(static_cast<uint8_t>(b)), *expected);
  }
  EXPECT_TRUE(rest.empty());
}

TEST(Cp1251, AsciiStaysAsItIs) {
  for (int b = 0; b < 0x80; ++b) {
    EXPECT_EQ(Cp1251ToCodePoint(static_cast<uint8_t>(b)), static_cast<char32_t>(b));
    EXPECT_EQ(Cp1251ToUtf8(Byte(b)), Byte(b));
  }
  EXPECT_EQ(Cp1251ToUtf8(std::string("1\0\r\n\t\x7f", 6)), std::string("1\0\r\n\t\x7f", 6));
}

// Every byte gives exactly one character of valid UTF-8, its own; the upper half gives 127
// different characters beyond ASCII, and U+FFFD for 0x98 alone.
TEST(Cp1251, EveryByteIsOneValidUtf8Character) {
  std::set<char32_t> upper;
  std::string all;
  std::string expected;
  for (int b = 0; b <= 0xFF; ++b) {
    SCOPED_TRACE(b);
    const std::string utf8 = Cp1251ToUtf8(Byte(b));
    std::string_view rest = utf8;
    const std::optional<char32_t> c = TakeUtf8(rest);
    ASSERT_TRUE(c) << "not UTF-8";
    EXPECT_TRUE(rest.empty()) << "more than one character";
    EXPECT_EQ(*c, Cp1251ToCodePoint(static_cast<uint8_t>(b)));
    if (b >= 0x80) {
      EXPECT_GE(*c, char32_t{0x80});
      if (b != 0x98) {
        EXPECT_NE(*c, char32_t{0xFFFD});
        upper.insert(*c);
      }
    }
    all += static_cast<char>(b);
    expected += utf8;
  }
  EXPECT_EQ(upper.size(), 127u);
  EXPECT_EQ(Cp1251ToUtf8(all), expected);
  EXPECT_EQ(Cp1251ToUtf8(""), "");
}

}  // namespace
