/*
 * Holds pictures as packed RGB bytes and moves them between cairo surfaces, memory and files. A
 * drawn surface becomes a raster in SnapToKey, KeepClearOfKey can then adjust that raster in
 * place, and WriteDIB or WriteJPEG stores it. Icons skip the raster: EncodePNG and EncodeIconDIB
 * turn a surface straight into bytes, which WriteICO packs behind a directory. The binary formats
 * are built whole in a byte vector and written in one go, while the JPEG functions stream through
 * a C file handle. Failures to open, encode or write are thrown as std::runtime_error.
 */
#include "assets/art/Raster.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
// clang-format on

#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

// The cast comes first so that the whole product is computed in size_t rather than int.
TImage::TImage(int W, int H, TRGB Fill) : Width(W), Height(H), RGB(static_cast<size_t>(W) * H * 3) {
  for (size_t i = 0; i < RGB.size(); i += 3) {
    RGB[i] = Fill.R;
    RGB[i + 1] = Fill.G;
    RGB[i + 2] = Fill.B;
  }
}

// X must lie in 0 to Width - 1 and Y in 0 to Height - 1. In a picture 10 wide, pixel (3, 2) starts
// at byte (2 * 10 + 3) * 3 = 69.
TRGB TImage::At(int X, int Y) const {
  const uint8_t* p = RGB.data() + (static_cast<size_t>(Y) * Width + X) * 3;
  return TRGB{p[0], p[1], p[2]};
}

void TImage::Set(int X, int Y, TRGB C) {
  uint8_t* p = RGB.data() + (static_cast<size_t>(Y) * Width + X) * 3;
  p[0] = C.R;
  p[1] = C.G;
  p[2] = C.B;
}

namespace {

// A channel of a cairo pixel (premultiplied by its alpha A, not 0) as drawn on nothing.
uint8_t Unpremultiply(uint32_t C, uint32_t A) { return static_cast<uint8_t>((C * 255 + A / 2) / A); }

}  // namespace

TImage SnapToKey(cairo_surface_t* Surface, TRGB Key) {
  // Cairo may still hold pending drawing, so the flush has to come before the pixels are read.
  cairo_surface_flush(Surface);
  const int w = cairo_image_surface_get_width(Surface);
  const int h = cairo_image_surface_get_height(Surface);
  const int stride = cairo_image_surface_get_stride(Surface);
  const uint8_t* data = cairo_image_surface_get_data(Surface);
  // The picture starts out entirely in the key, so the loop only has to write the figure's pixels.
  TImage image(w, h, Key);
  for (int y = 0; y < h; ++y) {
    // Rows are found by the stride, in bytes, because cairo may pad them beyond w * 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      // An ARGB32 pixel is one native-endian word with alpha in the top byte, so the shifts work
      // on either byte order.
      const uint32_t p = row[x];
      const uint32_t a = p >> 24;
      // Besides deciding what belongs to the figure, this keeps alpha 0 away from the division in
      // Unpremultiply. At alpha 128 a stored channel of 64 comes back as (64 * 255 + 64) / 128 =
      // 128.
      if (a < 128) continue;
      image.Set(x, y,
                TRGB{Unpremultiply((p >> 16) & 0xFF, a), Unpremultiply((p >> 8) & 0xFF, a),
                     Unpremultiply(p & 0xFF, a)});
    }
  }
  return image;
}

int KeepClearOfKey(TImage& Image, TRGB Key) {
  // Every channel leaves the key's 5-bit step, green included, so that greys stay grey.
  auto away = [](uint8_t K) { return static_cast<uint8_t>((K >> 3) > 0 ? (K >> 3) * 8 - 1 : 8); };
  // A channel drops to the top of the 5-bit step below, or rises to 8 if it is already in the
  // lowest step. So 123 (step 15) becomes 119 (step 14), 255 becomes 247, and 0 becomes 8.
  const TRGB moved{away(Key.R), away(Key.G), away(Key.B)};
  const uint16_t key565 = RGBTo565(Key);
  int count = 0;
  for (int y = 0; y < Image.Height; ++y) {
    for (int x = 0; x < Image.Width; ++x) {
      const TRGB c = Image.At(x, y);
      // Pixels exactly equal to the key are meant to be see-through and stay; only those that
      // match it after reduction to 565 are moved.
      if (c == Key || RGBTo565(c) != key565) continue;
      Image.Set(x, y, moved);
      ++count;
    }
  }
  return count;
}

namespace {

// Appends the low Bytes bytes of Value, lowest first, whatever the machine's byte order: 40 in 4
// bytes gives 28 00 00 00 in hex. Bytes may be at most 4, the width of Value.
void PutLE(std::vector<uint8_t>& Out, uint32_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<uint8_t>(Value >> (8 * i)));
}

// Closes the handle when its TFile goes out of scope, on exceptions too. unique_ptr doesn't call
// its deleter on null, so a failed fopen never reaches fclose.
struct TFileCloser {
  void operator()(FILE* F) const { std::fclose(F); }
};
using TFile = std::unique_ptr<FILE, TFileCloser>;

TFile OpenFile(const std::string& Path, const char* Mode) {
  TFile f(std::fopen(Path.c_str(), Mode));
  if (!f) throw std::runtime_error("cannot open " + Path);
  return f;
}

void WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
  std::ofstream file(Path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + Path);
}

}  // namespace

void WriteDIB(const std::string& Path, const TImage& Image) {
  // Rounds the row up to a multiple of 4: a width of 10 needs 30 bytes and takes 32, so the
  // padding loop below adds 2 zeros.
  const uint32_t rowBytes = (static_cast<uint32_t>(Image.Width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = rowBytes * static_cast<uint32_t>(Image.Height);
  const uint32_t headerBytes = 14 + 40;
  std::vector<uint8_t> out;
  out.reserve(headerBytes + pixelBytes);
  // BITMAPFILEHEADER
  out.push_back('B');
  out.push_back('M');
  PutLE(out, headerBytes + pixelBytes, 4);
  PutLE(out, 0, 4);  // two reserved words
  PutLE(out, headerBytes, 4);
  // BITMAPINFOHEADER: positive height = rows stored bottom-up
  PutLE(out, 40, 4);
  PutLE(out, static_cast<uint32_t>(Image.Width), 4);
  PutLE(out, static_cast<uint32_t>(Image.Height), 4);
  PutLE(out, 1, 2);   // planes
  PutLE(out, 24, 2);  // bits per pixel
  PutLE(out, 0, 4);   // BI_RGB, uncompressed
  PutLE(out, pixelBytes, 4);
  PutLE(out, 2835, 4);  // 72 dpi
  PutLE(out, 2835, 4);
  PutLE(out, 0, 4);  // no palette
  PutLE(out, 0, 4);
  // The last picture row goes out first, to match the positive height in the header.
  for (int y = Image.Height - 1; y >= 0; --y) {
    for (int x = 0; x < Image.Width; ++x) {
      const TRGB c = Image.At(x, y);
      out.push_back(c.B);
      out.push_back(c.G);
      out.push_back(c.R);
    }
    for (uint32_t pad = static_cast<uint32_t>(Image.Width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  WriteBytes(Path, out);
}

void WriteJPEG(const std::string& Path, const TImage& Image, int Quality) {
  TFile file = OpenFile(Path, "wb");
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  // The error manager must be in place before jpeg_create_compress, which can already report
  // errors through it.
  cinfo.err = jpeg_std_error(&jerr);  // a libjpeg error ends this developer tool
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = static_cast<JDIMENSION>(Image.Width);
  cinfo.image_height = static_cast<JDIMENSION>(Image.Height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Derives its settings from the input colour space, so that is set first. It also resets the
  // sampling factors, so the changes below must follow it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, Quality, TRUE);
  // The defaults store chroma at half resolution; factors of 1 for each component keep it at full
  // resolution.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  cinfo.optimize_coding = TRUE;
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // libjpeg's row type isn't const, but the compressor only reads the samples. next_scanline
    // advances with each row written, which ends the loop.
    auto* row =
        const_cast<JSAMPLE*>(Image.RGB.data() + static_cast<size_t>(cinfo.next_scanline) * Image.Width * 3);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
}

TImage ReadJPEG(const std::string& Path) {
  TFile file = OpenFile(Path, "rb");
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file.get());
  jpeg_read_header(&cinfo, TRUE);
  // jpeg_read_header picks a default output space, so this override belongs between it and
  // jpeg_start_decompress. Three bytes per pixel are what the rows of TImage have room for.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is settled only once decompression has started, so the picture can't be
  // allocated earlier.
  TImage image(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), TRGB{});
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPLE* row = image.RGB.data() + static_cast<size_t>(cinfo.output_scanline) * image.Width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return image;
}

std::vector<uint8_t> EncodePNG(cairo_surface_t* Surface) {
  std::vector<uint8_t> out;
  // Cairo calls this with successive chunks and hands back &out as Closure; it captures nothing,
  // so it converts to the plain C callback type.
  auto append = [](void* Closure, const unsigned char* Data, unsigned int Length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(Closure);
    bytes->insert(bytes->end(), Data, Data + Length);
    return CAIRO_STATUS_SUCCESS;
  };
  const cairo_status_t status = cairo_surface_write_to_png_stream(Surface, append, &out);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(std::string("cannot encode a PNG: ") + cairo_status_to_string(status));
  return out;
}

std::vector<uint8_t> EncodeIconDIB(cairo_surface_t* Surface) {
  cairo_surface_flush(Surface);
  const int w = cairo_image_surface_get_width(Surface);
  const int h = cairo_image_surface_get_height(Surface);
  const int stride = cairo_image_surface_get_stride(Surface);
  const uint8_t* data = cairo_image_surface_get_data(Surface);
  auto pixel = [&](int X, int Y) {
    return reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(Y) * stride)[X];
  };
  const uint32_t colourBytes = static_cast<uint32_t>(w) * 4 * static_cast<uint32_t>(h);
  // Mask rows take one bit per pixel, rounded up to 32 bits: 48 pixels need 6 bytes and take 8.
  const uint32_t maskRowBytes = (static_cast<uint32_t>(w) + 31) / 32 * 4;
  const uint32_t maskBytes = maskRowBytes * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(40 + colourBytes + maskBytes);
  // BITMAPINFOHEADER; the height counts the colour rows and the mask rows
  PutLE(out, 40, 4);
  PutLE(out, static_cast<uint32_t>(w), 4);
  PutLE(out, 2 * static_cast<uint32_t>(h), 4);
  PutLE(out, 1, 2);   // planes
  PutLE(out, 32, 2);  // bits per pixel
  PutLE(out, 0, 4);   // BI_RGB, uncompressed
  PutLE(out, colourBytes + maskBytes, 4);
  PutLE(out, 0, 4);  // no resolution
  PutLE(out, 0, 4);
  PutLE(out, 0, 4);  // no palette
  PutLE(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixel(x, y), a = p >> 24;
      // Fully transparent pixels are written as four zero bytes, since Unpremultiply can't divide
      // by an alpha of 0.
      if (a == 0) {
        PutLE(out, 0, 4);
        continue;
      }
      out.push_back(Unpremultiply(p & 0xFF, a));
      out.push_back(Unpremultiply((p >> 8) & 0xFF, a));
      out.push_back(Unpremultiply((p >> 16) & 0xFF, a));
      out.push_back(static_cast<uint8_t>(a));
    }
  }
  // the AND mask, leftmost pixel in the top bit
  for (int y = h - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRowBytes, 0);
    // Pixel 10, for example, sets bit 0x80 >> 2 = 0x20 of byte 1.
    for (int x = 0; x < w; ++x)
      if ((pixel(x, y) >> 24) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void WriteICO(const std::string& Path, const std::vector<TIconImage>& Images) {
  std::vector<uint8_t> out;
  // ICONDIR
  PutLE(out, 0, 2);  // reserved
  PutLE(out, 1, 2);  // an icon, not a cursor
  PutLE(out, static_cast<uint32_t>(Images.size()), 2);
  // an ICONDIRENTRY per image; the images follow the directory in the same order
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(Images.size());
  for (const TIconImage& image : Images) {
    // Checked before anything is written, so a bad size throws without touching the file at Path.
    if (image.Size < 1 || image.Size > 256)
      throw std::runtime_error("no icon image can be " + std::to_string(image.Size) + " pixels");
    const auto side = static_cast<uint8_t>(image.Size % 256);  // 256 is stored as 0
    out.push_back(side);
    out.push_back(side);
    out.push_back(0);   // no palette
    out.push_back(0);   // reserved
    PutLE(out, 1, 2);   // planes
    PutLE(out, 32, 2);  // bits per pixel
    PutLE(out, static_cast<uint32_t>(image.Data.size()), 4);
    // The first image starts right after the directory, at 6 + 16 * 6 = 102 for six images; each
    // later one starts where the previous data ends.
    PutLE(out, offset, 4);
    offset += static_cast<uint32_t>(image.Data.size());
  }
  for (const TIconImage& image : Images) out.insert(out.end(), image.Data.begin(), image.Data.end());
  WriteBytes(Path, out);
}
