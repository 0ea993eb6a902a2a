// Colours: as the pictures hold them, as a colour table holds them, and as the drawing
// surfaces do.
#pragma once

#include <cstdint>

// A colour as red, green, blue bytes.
struct TRGB {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend constexpr bool operator==(const TRGB&, const TRGB&) = default;
};

// One entry of a 256-colour table, in the byte order blue, green, red, reserved.
struct TRGBQuad {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;
  friend constexpr bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

// The 16-bit pixel format of every drawing surface: 5 bits red, 6 green, 5 blue.
constexpr uint16_t RGBTo565(uint8_t R, uint8_t G, uint8_t B) {
  return static_cast<uint16_t>(((R >> 3) << 11) | ((G >> 2) << 5) | (B >> 3));
}
constexpr uint16_t RGBTo565(TRGB C) { return RGBTo565(C.R, C.G, C.B); }
