// DecodeDIB on any bytes: it refuses them with EPictureCollectionError or hands out a
// picture of an allowed size whose every pixel is the one the file's rows hold there.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"
#include "platform/pixels/DecodeLimits.h"

namespace {

uint32_t LE32(const uint8_t* P) {
  return P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TPicture picture;
  try {
    picture = DecodeDIB(std::span<const uint8_t>(Data, Size));
  } catch (const EPictureCollectionError&) {
    return 0;
  }
  if (!PictureSizeAllowed(picture.Width, picture.Height)) std::abort();
  if (picture.RGB.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) std::abort();

  // A 24-bit DIB: rows of B, G, R padded to four bytes, from the pixel offset on, bottom row
  // first unless the height is negative.
  const uint32_t offset = LE32(Data + 10);
  const int32_t storedHeight = static_cast<int32_t>(LE32(Data + 22));
  const size_t rowBytes = (static_cast<size_t>(picture.Width) * 3 + 3) & ~size_t{3};
  for (int32_t y = 0; y < picture.Height; ++y) {
    const int32_t storedRow = storedHeight < 0 ? y : picture.Height - 1 - y;
    const uint8_t* row = Data + offset + static_cast<size_t>(storedRow) * rowBytes;
    for (int32_t x = 0; x < picture.Width; ++x) {
      const TRGB got = picture.At(x, y);
      const uint8_t* p = row + static_cast<size_t>(x) * 3;
      if (got.R != p[2] || got.G != p[1] || got.B != p[0]) std::abort();
    }
  }
  return 0;
}
