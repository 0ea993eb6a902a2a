// A double as the shortest text that reads back as the same double, exactly as std::to_chars
// writes it without a format: the fewest significant digits that read back the same (of
// those, the nearest to the value, halves to even), in fixed or exponent form, whichever is
// shorter, fixed on a tie; whole numbers therefore as integers ("250", "1e+22"), with the
// exact value's digits where they outrun the shortest ones. "inf",
// "-inf", "nan" and "-nan" as to_chars writes them.
//
// For the C++ libraries that lack the floating-point std::to_chars (libc++ 14, the web
// build's); where it is there, the tests hold this against it.
#pragma once

#include <string>

std::string ShortestDouble(double Value);
