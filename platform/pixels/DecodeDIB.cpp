// 24-bit bitmaps, read by SDL's own BMP reader. Before SDL sees the data we check the few
// header fields that decide how much it will allocate and read, so that a damaged header
// cannot make it allocate far more than the data could ever fill.
#include <SDL.h>

#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/Exception.h"
#include "platform/pixels/Decode.h"
#include "platform/pixels/DecodeLimits.h"

namespace {

[[noreturn]] void Fail(const std::string& What) { throw EPictureCollectionError("Bitmap: " + What); }

uint32_t LE32(std::span<const uint8_t> D, size_t At) {
  return D[At] | (D[At + 1] << 8) | (D[At + 2] << 16) | (static_cast<uint32_t>(D[At + 3]) << 24);
}
uint16_t LE16(std::span<const uint8_t> D, size_t At) {
  return static_cast<uint16_t>(D[At] | (D[At + 1] << 8));
}

struct TSurfaceFree {
  void operator()(SDL_Surface* S) const { SDL_FreeSurface(S); }
};
using TSurfacePtr = std::unique_ptr<SDL_Surface, TSurfaceFree>;

}  // namespace

TPicture DecodeDIB(std::span<const uint8_t> Data) {
  // File header (14 bytes) and the Windows info header (40 bytes or a later, longer one).
  constexpr size_t kFileHeader = 14;
  constexpr size_t kInfoHeader = 40;
  if (Data.size() < kFileHeader + kInfoHeader) Fail("the data is too short for a header");
  if (Data[0] != 'B' || Data[1] != 'M') Fail("the data is not a BMP file");
  if (Data.size() > static_cast<size_t>(std::numeric_limits<int>::max())) Fail("the data is too large");
  const uint32_t pixelOffset = LE32(Data, 10);
  const uint32_t headerSize = LE32(Data, 14);
  if (headerSize < kInfoHeader || headerSize > Data.size() - kFileHeader)
    Fail("unsupported or damaged info header");
  const int32_t width = static_cast<int32_t>(LE32(Data, 18));
  const int32_t height = static_cast<int32_t>(LE32(Data, 22));
  const uint16_t bitCount = LE16(Data, 28);
  const uint32_t compression = LE32(Data, 30);
  if (bitCount != 24) Fail("the picture has " + std::to_string(bitCount) + " bits per pixel instead of 24");
  if (compression != 0) Fail("the picture is compressed");
  // A negative height marks rows stored top-down.
  const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  if (width <= 0 || rows <= 0 || !PictureSizeAllowed(width, rows)) {
    Fail("unsupported picture size " + std::to_string(width) + " x " + std::to_string(height));
  }
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
  if (pixelOffset < kFileHeader + headerSize || pixelOffset + rowBytes * rows > Data.size()) {
    Fail("the pixel data is truncated");
  }

  SDL_RWops* stream = SDL_RWFromConstMem(Data.data(), static_cast<int>(Data.size()));
  if (!stream) Fail(SDL_GetError());
  TSurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
  if (!loaded) Fail(SDL_GetError());
  if (loaded->format->BitsPerPixel != 24 || loaded->w != width || loaded->h != rows) {
    Fail("the reader returned a picture of another kind");
  }
  TPicture picture;
  picture.Width = width;
  picture.Height = static_cast<int32_t>(rows);
  picture.RGB.resize(static_cast<size_t>(width) * rows * 3);
  const size_t lineBytes = static_cast<size_t>(width) * 3;
  const uint32_t format = loaded->format->format;
  if (format == SDL_PIXELFORMAT_BGR24 || format == SDL_PIXELFORMAT_RGB24) {
    // The byte orders SDL's reader hands out: copied row by row, B and R swapped where
    // needed. SDL's general conversion takes ten times as long for the same result.
    const bool swap = format == SDL_PIXELFORMAT_BGR24;
    for (int32_t y = 0; y < picture.Height; ++y) {
      const uint8_t* from =
          static_cast<const uint8_t*>(loaded->pixels) + static_cast<size_t>(y) * loaded->pitch;
      uint8_t* to = picture.RGB.data() + y * lineBytes;
      if (!swap) {
        std::memcpy(to, from, lineBytes);
        continue;
      }
      for (size_t x = 0; x < lineBytes; x += 3) {
        to[x] = from[x + 2];
        to[x + 1] = from[x + 1];
        to[x + 2] = from[x];
      }
    }
    return picture;
  }
  // Any other order of the three bytes goes through SDL's conversion to R, G, B.
  TSurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) Fail(SDL_GetError());
  for (int32_t y = 0; y < picture.Height; ++y) {
    std::memcpy(picture.RGB.data() + y * lineBytes,
                static_cast<const uint8_t*>(rgb->pixels) + static_cast<ptrdiff_t>(y) * rgb->pitch, lineBytes);
  }
  return picture;
}
