#include "harness/ShortestDouble.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal number: significant digits d1 d2 ... dn and the power of ten of d1.
struct TDecimal {
  std::string Digits;
  int Exponent = 0;
};

// Magnitude rounded to Count significant digits. The C library's printf rounds exactly,
// halves to even.
TDecimal Rounded(double Magnitude, int Count) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", Count - 1, Magnitude);
  const char* e = std::strchr(text, 'e');
  TDecimal decimal{std::string(text, static_cast<size_t>(e - text)), std::atoi(e + 1)};
  if (decimal.Digits.size() > 1) decimal.Digits.erase(1, 1);  // the point
  return decimal;
}

// Text read exactly as a double: by from_chars where the C++ library has it, else by the C
// library's strtod, which is exact in glibc and musl (the web's), but not in Windows' C
// library (it reads one of the 16-digit neighbours of 2^-792 as 2^-792 itself, where 17
// digits are needed).
#ifdef __cpp_lib_to_chars
double ReadExactly(const std::string& Text) {
  double value = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), value);
  return value;
}
#else
double ReadExactly(const std::string& Text) { return std::strtod(Text.c_str(), nullptr); }
#endif

// The double that the decimal reads as.
double ReadBack(const TDecimal& Decimal) {
  std::string text = Decimal.Digits.substr(0, 1);
  text.append(".").append(Decimal.Digits, 1).append("e").append(std::to_string(Decimal.Exponent));
  return ReadExactly(text);
}

// The next decimal with as many digits above or below. Below a power of ten the steps are
// ten times finer: the one below 1.00e5 is 9.99e4.
TDecimal Neighbour(TDecimal Decimal, bool Up) {
  std::string& digits = Decimal.Digits;
  size_t i = digits.size();
  if (Up) {
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
      digits.pop_back();
      ++Decimal.Exponent;
    } else {
      ++digits[i - 1];
    }
  } else if (digits[0] == '1' && digits.find_first_not_of('0', 1) == std::string::npos) {
    digits.assign(digits.size(), '9');
    --Decimal.Exponent;
  } else {
    while (digits[i - 1] == '0') digits[--i] = '9';
    --digits[i - 1];
  }
  return Decimal;
}

// The fewest digits that read back as Magnitude, of those the nearest to it. The decimals of
// one length that read back the same lie in one interval around the value. The nearest one,
// printf's, is in it when any on its side is; when it is not, only its neighbour on the
// other side of the value can be. That happens where the doubles below the value lie closer
// than those above it, at powers of two: 2^-24 is 5.960464477539063e-08, although the
// nearest 16 digits, ...062, read as the double below it.
TDecimal Shortest(double Magnitude) {
  for (int count = 1; count < 17; ++count) {
    const TDecimal nearest = Rounded(Magnitude, count);
    const double back = ReadBack(nearest);
    if (back == Magnitude) return nearest;
    const TDecimal across = Neighbour(nearest, back < Magnitude);
    if (ReadBack(across) == Magnitude) return across;
  }
  return Rounded(Magnitude, 17);  // 17 digits always read back
}

}  // namespace

std::string ShortestDouble(double Value) {
  if (std::isnan(Value)) return std::signbit(Value) ? "-nan" : "nan";
  if (std::isinf(Value)) return Value < 0 ? "-inf" : "inf";
  if (Value == 0) return std::signbit(Value) ? "-0" : "0";

  const TDecimal shortest = Shortest(std::fabs(Value));
  const std::string& mantissa = shortest.Digits;
  const int exponent = shortest.Exponent;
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
  // d.ddde+XX, the exponent with at least two digits.
  std::string exponentForm = mantissa.substr(0, 1);
  if (count > 1) exponentForm.append(".").append(mantissa, 1);
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  exponentForm += power;
  const std::string& shorter = fixed.size() <= exponentForm.size() ? fixed : exponentForm;
  return Value < 0 ? "-" + shorter : shorter;
}
