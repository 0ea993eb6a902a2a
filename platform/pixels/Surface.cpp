#include "platform/pixels/Surface.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

TSurface::TSurface(int32_t Width, int32_t Height, int32_t BitCount)
    : FWidth(std::max(Width, 0)), FHeight(std::max(Height, 0)), FBitCount(BitCount) {
  if (BitCount != 8 && BitCount != 16 && BitCount != 24 && BitCount != 32) {
    throw std::invalid_argument("unsupported surface depth");
  }
  // Rows are padded to four bytes, like every surface of the desktop this game came from.
  FPitch = ((FWidth * (BitCount / 8)) + 3) & ~3;
  FBits.assign(static_cast<size_t>(FPitch) * FHeight, 0);
}

void TSurface::Fill(uint32_t Value) {
  if (Empty()) return;
  switch (FBitCount) {
    case 8:
      std::fill(FBits.begin(), FBits.end(), static_cast<uint8_t>(Value));
      break;
    case 16: {
      // Every frame starts with a clear of the whole drawing surface, so this has to run at
      // memory speed: a loop of 16-bit stores does not, memset and memcpy do.
      const auto value = static_cast<uint16_t>(Value);
      const size_t bytes = static_cast<size_t>(FWidth) * 2;
      if ((value >> 8) == (value & 0xFF)) {
        for (int32_t y = 0; y < FHeight; ++y) std::memset(Row(y), value & 0xFF, bytes);
      } else {
        std::fill_n(Row16(0), FWidth, value);
        for (int32_t y = 1; y < FHeight; ++y) std::memcpy(Row(y), Row(0), bytes);
      }
      break;
    }
    default:
      for (int32_t y = 0; y < FHeight; ++y)
        for (int32_t x = 0; x < FWidth; ++x) SetPixel(x, y, Value);
      break;
  }
}

uint32_t TSurface::Pixel(int32_t X, int32_t Y) const {
  const uint8_t* p = Row(Y) + static_cast<size_t>(X) * (FBitCount / 8);
  switch (FBitCount) {
    case 8:
      return p[0];
    case 16:
      return p[0] | (p[1] << 8);
    case 24:
    default:  // 32 bits: the colour's three bytes, as at 24
      return p[0] | (p[1] << 8) | (p[2] << 16);
  }
}

void TSurface::SetPixel(int32_t X, int32_t Y, uint32_t Value) {
  uint8_t* p = Row(Y) + static_cast<size_t>(X) * (FBitCount / 8);
  for (int32_t i = 0; i < FBitCount / 8; ++i) p[i] = static_cast<uint8_t>(Value >> (8 * i));
}

bool TSurface::Lock(const TRect& Rect, TLockedRect& Out) {
  if (FLocked) return false;
  if (Rect.Left < 0 || Rect.Top < 0 || Rect.Right > FWidth || Rect.Bottom > FHeight ||
      Rect.Right < Rect.Left || Rect.Bottom < Rect.Top) {
    return false;
  }
  FLocked = true;
  Out.Bits = FBits.data() + static_cast<size_t>(Rect.Top) * FPitch +
             static_cast<size_t>(Rect.Left) * (FBitCount / 8);
  Out.Pitch = FPitch;
  Out.BitCount = FBitCount;
  Out.ColorKey = ColorKey;
  return true;
}

void TSurface::Unlock() { FLocked = false; }
