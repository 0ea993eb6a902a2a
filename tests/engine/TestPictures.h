// Small pictures drawn as text for the engine's tests: one character a pixel.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/Types.h"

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

// W x H pixels of one colour.
inline TPicture Plain(int32_t W, int32_t H, TRGB Colour) {
  TPicture p{W, H, {}};
  for (int32_t i = 0; i < W * H; ++i) p.RGB.insert(p.RGB.end(), {Colour.R, Colour.G, Colour.B});
  return p;
}

}  // namespace testpictures
