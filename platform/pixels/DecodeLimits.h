// The largest picture the decoders accept. The game's pictures are at most 800 x 600; the
// limit keeps a damaged header from asking for gigabytes before its data runs out.
#pragma once

#include <cstdint>

constexpr int64_t kMaxPictureSide = 8192;
constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;

constexpr bool PictureSizeAllowed(int64_t Width, int64_t Height) {
  return Width > 0 && Height > 0 && Width <= kMaxPictureSide && Height <= kMaxPictureSide &&
         Width * Height <= kMaxPicturePixels;
}
