// DecodeJPEG on any bytes: it refuses them with EPictureCollectionError or hands out a
// picture of an allowed size with three bytes for every pixel.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"
#include "platform/pixels/DecodeLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  try {
    const TPicture picture = DecodeJPEG(std::span<const uint8_t>(Data, Size));
    if (!PictureSizeAllowed(picture.Width, picture.Height)) std::abort();
    if (picture.RGB.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) std::abort();
  } catch (const EPictureCollectionError&) {
  }
  return 0;
}
