// DecodeJPEG on any bytes: it refuses them with EPictureCollectionError or hands out a
// picture of an allowed size with three bytes for every pixel.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/DecodeLimits.h"
#include "platform/Exception.h"
#include "platform/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const TPicture picture = DecodeJPEG(std::span<const uint8_t>(Data, Size));
    if (!PictureSizeAllowed(picture.Width, picture.Height)) std::abort();
    if (picture.RGB.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) std::abort();
  } catch (const EPictureCollectionError&) {
  }
  return 0;
}
