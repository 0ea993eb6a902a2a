#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/base/Convert.h"
#include "platform/base/Exception.h"

namespace {

struct TValidCase {
  std::string Text;
  int32_t Value;
};

class StrToIntValid : public ::testing::TestWithParam<TValidCase> {};

TEST_P(StrToIntValid, ReadsTheNumber) { EXPECT_EQ(StrToInt(GetParam().Text), GetParam().Value); }

INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntValid,
    ::testing::Values(
        // decimal, spaces in front, one sign
        TValidCase{"0", 0}, TValidCase{"120", 120}, TValidCase{"   120", 120}, TValidCase{"+120", 120},
        TValidCase{"  -5", -5}, TValidCase{"-0", 0}, TValidCase{"0000000000120", 120},
        // both ends of the decimal range, leading zeros free
        TValidCase{"2147483647", 2147483647}, TValidCase{"-2147483648", std::numeric_limits<int32_t>::min()},
        TValidCase{"-000000002147483648", std::numeric_limits<int32_t>::min()},
        // every hexadecimal prefix, digits in either case
        TValidCase{"$78", 120}, TValidCase{"0x78", 120}, TValidCase{"0X78", 120}, TValidCase{"x78", 120},
        TValidCase{"X78", 120}, TValidCase{"$aBcD", 0xABCD}, TValidCase{" +$10", 16},
        // hexadecimal is 32-bit two's complement, a minus negates it
        TValidCase{"$7FFFFFFF", 2147483647}, TValidCase{"$80000000", std::numeric_limits<int32_t>::min()},
        TValidCase{"$FFFFFFFF", -1}, TValidCase{"0xffffffff", -1}, TValidCase{"-$1", -1},
        TValidCase{"-$FFFFFFFF", 1}, TValidCase{"-$80000000", std::numeric_limits<int32_t>::min()},
        TValidCase{"$0000000000FFFFFFFF", -1}));

class StrToIntInvalid : public ::testing::TestWithParam<std::string> {};

TEST_P(StrToIntInvalid, QuotesTheWholeText) {
  const std::string& text = GetParam();
  try {
    StrToInt(text);
    FAIL() << "accepted '" << text << "'";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'" + text + "' is not a valid integer value");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, StrToIntInvalid,
                         ::testing::Values(
                             // nothing, or nothing but spaces, sign or prefix
                             "", " ", "   ", "+", "-", "$", "x", "0x", "-$", " +0X",
                             // only spaces are skipped, only one sign, no space after it
                             "\t5", "\n5", "- 5", "+-5", "--5", "++5",
                             // nothing may follow the number
                             "120 ", "120\t", "120\r\n", "120\n", "1,200", "1 200", "12a", "1e3", "5-",
                             // decimal range
                             "2147483648", "-2147483649", "4294967296", "99999999999999999999",
                             // hexadecimal beyond 32 significant bits, or not hexadecimal
                             "$100000000", "-0x100000000", "$FFFFFFFFF", "$G", "0x1g", "$-1", "0$1",
                             std::string("1\0"
                                         "2",
                                         3)));

// Texts beyond ASCII or longer than the quote may be: the message quotes the text's bytes as
// Windows-1251 characters in UTF-8, and only its first 100 characters with "…" after them.
struct TQuoteCase {
  std::string Text;
  std::string Quote;
};

class StrToIntQuote : public ::testing::TestWithParam<TQuoteCase> {};

TEST_P(StrToIntQuote, QuotesCodePageCharactersUpToTheLimit) {
  try {
    StrToInt(GetParam().Text);
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'" + GetParam().Quote + "' is not a valid integer value");
  }
  // The same message for a text refused without being read (a cut memo, game/BestScore.cpp).
  try {
    ThrowNotAnInteger(GetParam().Text);
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'" + GetParam().Quote + "' is not a valid integer value");
  }
}

std::string Times(int N, const std::string& Piece) {
  std::string out;
  for (int i = 0; i < N; ++i) out += Piece;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntQuote,
    ::testing::Values(
        // Windows-1251 letters, signs and the one unassigned byte
        TQuoteCase{"\xEF\xF1", "пс"}, TQuoteCase{"12\xB8", "12ё"}, TQuoteCase{"\xB9 5", "№ 5"},
        TQuoteCase{"5\x88", "5€"}, TQuoteCase{"1\x98", "1\uFFFD"},
        // control characters stay as they are
        TQuoteCase{"\x01\t5\r\n\x7F", "\x01\t5\r\n\x7F"},
        // exactly the limit, and one beyond it, in ASCII and in two-byte characters
        TQuoteCase{std::string(100, '9'), std::string(100, '9')},
        TQuoteCase{std::string(101, '9'), std::string(100, '9') + "…"},
        TQuoteCase{std::string(100, '\xFF'), Times(100, "я")},
        TQuoteCase{std::string(101, '\xFF'), Times(100, "я") + "…"},
        // Cyrillic on both sides of the cut: whole characters only
        TQuoteCase{std::string(98, '1') + "\xEF\xF1\xE0\xE1", std::string(98, '1') + "пс…"},
        TQuoteCase{std::string(99, '\xFF') + "\xB8\xA8", Times(99, "я") + "ё…"},
        TQuoteCase{std::string(99, '\xB9') + "\x88\x85", Times(99, "№") + "€…"},
        // a line break across the cut keeps the CR before it
        TQuoteCase{std::string(99, 'x') + "\r\n5", std::string(99, 'x') + "\r…"}));

TEST(IntToStr, WritesPlainDecimal) {
  struct {
    int32_t Value;
    const char* Text;
  } cases[] = {
      {0, "0"}, {250, "250"}, {-5, "-5"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToStr(c.Value), c.Text);
    EXPECT_EQ(StrToInt(IntToStr(c.Value)), c.Value);
  }
}

}  // namespace
