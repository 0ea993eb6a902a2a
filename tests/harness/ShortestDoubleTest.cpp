// The shortest text of a double: the same text as std::to_chars, for the web build's C++
// library, which has no floating-point to_chars.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "harness/ShortestDouble.h"

namespace {

TEST(ShortestDouble, WritesWhatToCharsWrites) {
  struct TCase {
    double Value;
    const char* Text;
  };
  const TCase cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {250.0, "250"},
      {-41.0, "-41"},
      {0.5, "0.5"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {-3.75, "-3.75"},
      {1e5, "1e+05"},     // shorter than "100000"
      {12e5, "1200000"},  // a tie with "1.2e+06" goes to fixed
      {123456789012.0, "123456789012"},
      {9223372036854775808.0, "9223372036854775808"},  // 2^63: the exact digits, not ...776000
      {1e22, "1e+22"},
      {1.5e300, "1.5e+300"},
      {0.001, "0.001"},      // fixed: as short as "1e-03"
      {0.0001, "1e-04"},     // exponent form: shorter than "0.0001"
      {0.00015, "0.00015"},  // a tie of 7 characters goes to fixed
      {5e-324, "5e-324"},    // the smallest subnormal
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      // Powers of two, where the double below lies closer than the one above: the nearest
      // 16 digits (...062, ...901) read back as the double below, the next ones up do not.
      {std::ldexp(1.0, -24), "5.960464477539063e-08"},
      {std::ldexp(1.0, 89), "6.189700196426902e+26"},
      {-std::ldexp(1.0, -1017), "-7.120236347223045e-307"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(ShortestDouble(c.Value), c.Text);
  }
  EXPECT_EQ(ShortestDouble(std::nan("")), "nan");
}

TEST(ShortestDouble, ReadsBackAsTheSameDouble) {
  std::mt19937_64 random(20261216);
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = ShortestDouble(value);
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
}

#ifdef __cpp_lib_to_chars
// Where the C++ library has the floating-point to_chars, the two agree on every kind of
// double: random bit patterns (every exponent), every power of two and its neighbours (where
// the gaps to the doubles on either side differ), and the positions of snowmen and snowballs
// (multiples of small steps, the replays' own numbers).
TEST(ShortestDouble, AgreesWithToChars) {
  const auto toChars = [](double Value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return std::string(buffer, result.ptr);
  };
  std::mt19937_64 random(1216);
  for (int i = 0; i < 40000; ++i) {
    uint64_t bits = random();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isnan(value)) continue;
    ASSERT_EQ(ShortestDouble(value), toChars(value)) << bits;
  }
  for (int e = -1074; e <= 1023; ++e) {
    const double power = std::ldexp(1.0, e);
    for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power)}) {
      ASSERT_EQ(ShortestDouble(value), toChars(value)) << e;
    }
  }
  for (int i = -10000; i < 10000; ++i) {
    for (const double step : {0.5, 0.1, 0.25, 1.0 / 3.0, 0.03}) {
      const double value = i * step;
      ASSERT_EQ(ShortestDouble(value), toChars(value)) << value;
    }
  }
}
#endif

}  // namespace
