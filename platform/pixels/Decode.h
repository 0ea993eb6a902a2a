// The two stored picture formats, decoded into plain RGB pictures: what the picture list
// (platform/desktop/Picture.h) turns into pattern surfaces.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/pixels/Colour.h"

// A decoded picture: Width x Height pixels, top row first, three bytes R, G, B each.
struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> RGB;

  TRGB At(int32_t X, int32_t Y) const {
    const uint8_t* p = RGB.data() + (static_cast<size_t>(Y) * Width + X) * 3;
    return TRGB{p[0], p[1], p[2]};
  }
};

// Decoders of the two stored formats: DecodeDIB takes a BMP file ("BM" header) with an
// uncompressed 24-bit bitmap, DecodeJPEG a baseline or progressive JPEG stream with three
// colour components. Pictures above 8192 pixels a side or 4096 x 4096 pixels in all are
// refused. Malformed, truncated or otherwise unsuitable data raises EPictureCollectionError;
// nothing is read outside Data.
TPicture DecodeDIB(std::span<const uint8_t> Data);
TPicture DecodeJPEG(std::span<const uint8_t> Data);
