// A drawing surface in main memory: the display's 800 x 600 drawing surface and every
// picture's pattern surface are TSurface objects. The game draws at 16 bits per pixel
// (RGB565); other depths exist for the pixel-exact test, which reads surfaces of any depth.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/Rect.h"

// What a lock hands out: the locked rectangle's top-left pixel, the row pitch in bytes,
// the bits per pixel and the surface's source colour key in the surface's pixel format.
struct TLockedRect {
  uint8_t* Bits = nullptr;
  int32_t Pitch = 0;
  int32_t BitCount = 0;
  uint32_t ColorKey = 0;
};

class TSurface {
 public:
  TSurface() = default;
  TSurface(int32_t Width, int32_t Height, int32_t BitCount = 16);

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  int32_t BitCount() const { return FBitCount; }
  int32_t Pitch() const { return FPitch; }
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }
  bool Empty() const { return FWidth <= 0 || FHeight <= 0; }

  uint8_t* Bits() { return FBits.data(); }
  const uint8_t* Bits() const { return FBits.data(); }
  uint8_t* Row(int32_t Y) { return FBits.data() + static_cast<size_t>(Y) * FPitch; }
  const uint8_t* Row(int32_t Y) const { return FBits.data() + static_cast<size_t>(Y) * FPitch; }
  // Rows of a 16-bit surface as pixels.
  uint16_t* Row16(int32_t Y) { return reinterpret_cast<uint16_t*>(Row(Y)); }
  const uint16_t* Row16(int32_t Y) const { return reinterpret_cast<const uint16_t*>(Row(Y)); }

  // Source colour key, in this surface's pixel format.
  uint32_t ColorKey = 0;

  // Sets every pixel to Value (the low BitCount bits of it).
  void Fill(uint32_t Value);

  // Pixel value at (x, y) by the depth rules of the pixel test: 8 bits the byte, 16 the
  // little-endian word, 24 three bytes little-endian, 32 the low 24 bits.
  uint32_t Pixel(int32_t X, int32_t Y) const;
  void SetPixel(int32_t X, int32_t Y, uint32_t Value);

  // Locks a rectangle of the surface. Fails when the surface is locked already, or when the
  // rectangle is inverted or does not lie within the surface.
  bool Lock(const TRect& Rect, TLockedRect& Out);
  void Unlock();
  bool Locked() const { return FLocked; }

 private:
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  int32_t FBitCount = 16;
  int32_t FPitch = 0;
  bool FLocked = false;
  std::vector<uint8_t> FBits;
};
