// Pictures as plain RGB rasters, and the two files the game reads them from: 24-bit DIBs
// and the progressive JPEG of the title picture. Also the Windows icon file (.ico).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pixels/Colour.h"

// Width x Height pixels, top row first, three bytes R, G, B each.
struct TImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> RGB;

  TImage() = default;
  TImage(int W, int H, TRGB Fill);
  TRGB At(int X, int Y) const;
  void Set(int X, int Y, TRGB C);
};

// Reads back what was drawn on an ARGB32 surface. Pixels at least half covered take the
// figure's own colour (as if drawn on nothing); the rest become the key, so antialiased
// edges never leave a fringe that is almost, but not quite, the key.
TImage SnapToKey(cairo_surface_t* Surface, TRGB Key);

// The display keys in RGB565, so a figure pixel that differs from the key only in the
// dropped low bits would turn see-through. Moves such pixels just out of the key's reach
// and returns how many there were.
int KeepClearOfKey(TImage& Image, TRGB Key);

// Uncompressed 24-bit DIB: BITMAPINFOHEADER, no palette, rows bottom-up padded to 4 bytes.
void WriteDIB(const std::string& Path, const TImage& Image);

// Progressive JPEG, three components (YCbCr) at full resolution each, so that flat areas
// decode to the colour they were drawn in.
void WriteJPEG(const std::string& Path, const TImage& Image, int Quality);

// Decodes a JPEG file with libjpeg's default settings, as the game does.
TImage ReadJPEG(const std::string& Path);

// What cairo would write to a PNG file for Surface (ARGB32): 8 bits a channel, straight alpha.
std::vector<uint8_t> EncodePNG(cairo_surface_t* Surface);

// Surface (ARGB32) as the image of a Windows icon entry: BITMAPINFOHEADER with the height
// doubled (the colours and the mask), 32-bit BGRA with straight alpha, then the 1-bit AND
// mask, set where the pixel is fully transparent; rows bottom-up.
std::vector<uint8_t> EncodeIconDIB(cairo_surface_t* Surface);

// One image of a Windows icon: its side in pixels (1 to 256) and its data as stored in the
// file, from EncodeIconDIB or, for 256 pixels, EncodePNG.
struct TIconImage {
  int Size = 0;
  std::vector<uint8_t> Data;
};

// A Windows icon file holding Images in the order given.
void WriteICO(const std::string& Path, const std::vector<TIconImage>& Images);
