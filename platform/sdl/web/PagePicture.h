// The game's picture on the page's canvas, without a pass over its pixels in JavaScript and
// without leaving anything for the page to collect. Where WebGL runs on a graphics device, the
// 16-bit drawing surface goes into a texture as it is (WebGL takes RGB565 pixels), and the
// browser scales the canvas to the page as it scales any picture: per frame one upload and one
// draw. Elsewhere (no WebGL, or WebGL drawn in software, which costs the browser several times
// a 2D canvas) the program widens the pixels into a buffer of its own that the page's 2D canvas
// takes as it is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixels/Surface.h"

class TPagePicture {
 public:
  // Sets the canvas up for pictures of Width x Height; false where the page has no canvas to
  // draw on. Again later, for another size or after a success, it keeps the way it chose.
  bool Open(int32_t Width, int32_t Height);
  // Shows the RGB565 Surface; false while the browser has taken the WebGL context away (it
  // gives it back by itself, and a later frame shows again).
  bool Show(const TSurface& Surface);

 private:
  enum class TWay { None, WebGL, Canvas2D };
  TWay FWay = TWay::None;
  // The widened pixels for the 2D canvas, 4 bytes a pixel.
  std::vector<uint8_t> FRGBA;
};
