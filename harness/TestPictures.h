// Small pictures for tests: drawn as text, one character a pixel, or of one colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Picture.h"
#include "platform/pixels/Colour.h"

namespace testpictures {

constexpr TRGB Key{255, 0, 255};
constexpr TRGB Red{255, 0, 0};
constexpr TRGB Green{0, 255, 0};
constexpr TRGB Blue{0, 0, 255};
constexpr TRGB White{255, 255, 255};

// '.' is the key colour, 'r', 'g', 'b' red, green, blue, anything else white.
inline TPicture FromRows(const std::vector<std::string>& Rows) {
  TPicture p;
  p.Height = static_cast<int32_t>(Rows.size());
  p.Width = Rows.empty() ? 0 : static_cast<int32_t>(Rows[0].size());
  for (const std::string& row : Rows) {
    for (char c : row) {
      const TRGB rgb = c == '.' ? Key : c == 'r' ? Red : c == 'g' ? Green : c == 'b' ? Blue : White;
      p.RGB.insert(p.RGB.end(), {rgb.R, rgb.G, rgb.B});
    }
  }
  return p;
}

// W x H pixels of one colour. Sized first, then filled: gcc 12 at -O3 takes a growing insert
// into the empty vector for a write past its end (-Wstringop-overflow).
inline TPicture Plain(int32_t W, int32_t H, TRGB Colour) {
  TPicture p{W, H, std::vector<uint8_t>(static_cast<size_t>(W) * static_cast<size_t>(H) * 3)};
  for (size_t i = 0; i < p.RGB.size(); i += 3) {
    p.RGB[i] = Colour.R;
    p.RGB[i + 1] = Colour.G;
    p.RGB[i + 2] = Colour.B;
  }
  return p;
}

}  // namespace testpictures
