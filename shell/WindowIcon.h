// The window's icon as pixels: a keyed picture turned into RGBA with see-through key pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/Picture.h"
#include "platform/pixels/Colour.h"

// Picture as RGBA, top row first, four bytes R, G, B, A a pixel. A pixel is transparent
// (alpha 0) when it matches Key as the drawing code matches keys, in RGB565, and opaque
// (alpha 255, its colour untouched) otherwise. Each transparent pixel takes the colour of the
// opaque pixels nearest to it, so that a window manager that scales the icon blends the edge
// with the picture's own colours instead of the key's. Without any opaque pixel every colour
// is black.
std::vector<uint8_t> WindowIconPixels(const TPicture& Picture, TRGB Key);
