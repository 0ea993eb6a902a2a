#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/Convert.h"
#include "platform/Exception.h"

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
