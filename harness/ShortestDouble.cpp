#include "harness/ShortestDouble.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string ShortestDouble(double Value) {
  if (std::isnan(Value)) return std::signbit(Value) ? "-nan" : "nan";
  if (std::isinf(Value)) return Value < 0 ? "-inf" : "inf";
  if (Value == 0) return std::signbit(Value) ? "-0" : "0";

  // The shortest correctly rounded digits that read back the same. The C library's printf
  // rounds exactly (halves to even) and its strtod reads exactly, so the nearest string of
  // each length is the one printf gives, and if any string of that length reads back the
  // same, the nearest one does too.
  char scientific[40];
  int digits = 1;
  for (; digits <= 17; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, Value);
    if (std::strtod(scientific, nullptr) == Value) break;
  }
  // "-d.ddde+XX": the digits without sign and point, and the exponent.
  const std::string text = scientific;
  const bool negative = text[0] == '-';
  const size_t e = text.find('e');
  std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
  if (mantissa.size() > 1) mantissa.erase(1, 1);  // the point
  const int exponent = std::atoi(text.c_str() + e + 1);
  const int count = static_cast<int>(mantissa.size());

  std::string fixed;
  if (exponent >= count - 1) {
    // A whole number: as long with the exact value's digits as with the shortest digits and
    // zeros, and to_chars writes the exact ones, as printf does.
    char whole[320];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(Value));
    fixed = whole;
  } else if (exponent >= 0) {
    fixed = mantissa.substr(0, static_cast<size_t>(exponent) + 1) + "." +
            mantissa.substr(static_cast<size_t>(exponent) + 1);
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  }
  const std::string exponentForm = text.substr(negative ? 1 : 0);
  const std::string& shorter = fixed.size() <= exponentForm.size() ? fixed : exponentForm;
  return negative ? "-" + shorter : shorter;
}
