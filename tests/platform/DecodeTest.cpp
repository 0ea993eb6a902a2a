/*
 * Checks DecodeDIB and DecodeJPEG against pictures built in memory, so no picture files are
 * needed. Gradient and Blocks supply the pixels, MakeBMP and MakeJPEG turn them into file bytes,
 * and the tests hand those bytes to the decoders whole, cut short or altered. A good file must
 * come back as RGB with the top row first. A refused one must raise EPictureCollectionError, whose
 * text MessageOf fetches for comparison.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>
// jpeglib.h needs <cstdio> before it, which sorting would undo.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"

namespace {

// Low byte first, the order BMP headers use: 24 is stored as 18 00 in hexadecimal. Bits above the
// lowest 16 are dropped. D must already reach At + 1, since nothing is appended.
void Put16(std::vector<uint8_t>& D, size_t At, uint32_t V) {
  D[At] = static_cast<uint8_t>(V);
  D[At + 1] = static_cast<uint8_t>(V >> 8);
}
// Low byte first again: 100000 is 0x000186A0 and is stored as A0 86 01 00.
void Put32(std::vector<uint8_t>& D, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) D[At + i] = static_cast<uint8_t>(V >> (8 * i));
}

// A picture whose every pixel differs, so that a swapped channel, row or column shows.
TPicture Gradient(int32_t Width, int32_t Height) {
  TPicture p{Width, Height, {}};
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x) {
      // Red follows the column, green the row and blue their sum. Up to 7 columns and 5 rows no
      // value leaves the byte range; an eighth column would give 290, which wraps to 34.
      p.RGB.push_back(static_cast<uint8_t>(10 + 40 * x));
      p.RGB.push_back(static_cast<uint8_t>(20 + 50 * y));
      p.RGB.push_back(static_cast<uint8_t>(200 - 7 * (x + y)));
    }
  return p;
}

// A BMP file: 14-byte file header, 40-byte info header, 24-bit rows padded to 4 bytes,
// bottom-up unless TopDown.
std::vector<uint8_t> MakeBMP(const TPicture& P, bool TopDown = false) {
  // Rounds the row up to a multiple of 4: width 3 needs 9 bytes and takes 12, width 5 needs 15 and
  // takes 16, width 4 stays at 12.
  const size_t row = (static_cast<size_t>(P.Width) * 3 + 3) & ~size_t{3};
  // The zeros serve as row padding and as the header fields not set below, among them the
  // compression field at 30, where 0 means uncompressed.
  std::vector<uint8_t> d(54 + row * P.Height, 0);
  d[0] = 'B';
  d[1] = 'M';
  Put32(d, 2, static_cast<uint32_t>(d.size()));
  Put32(d, 10, 54);
  Put32(d, 14, 40);
  Put32(d, 18, static_cast<uint32_t>(P.Width));
  // A negative height is how a BMP says that its rows run from the top down.
  Put32(d, 22, static_cast<uint32_t>(TopDown ? -P.Height : P.Height));
  Put16(d, 26, 1);
  Put16(d, 28, 24);
  Put32(d, 34, static_cast<uint32_t>(row * P.Height));
  for (int32_t y = 0; y < P.Height; ++y) {
    // Bottom-up with height 4, picture row 0 is stored as row 3 and picture row 3 as row 0.
    const int32_t stored = TopDown ? y : P.Height - 1 - y;
    for (int32_t x = 0; x < P.Width; ++x) {
      const TRGB c = P.At(x, y);
      uint8_t* q = d.data() + 54 + stored * row + x * 3;
      // BMP keeps each pixel as blue, green, red, the reverse of TPicture::RGB.
      q[0] = c.B;
      q[1] = c.G;
      q[2] = c.R;
    }
  }
  return d;
}

// Compresses P into memory. Components is 3 for RGB or 1 for grey, which takes the green channel
// alone. The standard libjpeg error handler ends the process on a fatal error, so a failure in
// here stops the whole test program.
std::vector<uint8_t> MakeJPEG(const TPicture& P, int Components, bool Progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and grows it as needed. The two variables hold the final address
  // and size only after jpeg_finish_compress, and freeing the buffer is left to the caller.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(P.Width);
  info.image_height = static_cast<JDIMENSION>(P.Height);
  info.input_components = Components;
  info.in_color_space = Components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set first. They also overwrite quality and
  // sampling factors, so those adjustments must follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  // No chroma subsampling, so that flat 8 x 8 blocks keep their colours to the edge.
  info.comp_info[0].h_samp_factor = 1;
  info.comp_info[0].v_samp_factor = 1;
  if (Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> line;
  for (int32_t y = 0; y < P.Height; ++y) {
    line.clear();
    for (int32_t x = 0; x < P.Width; ++x) {
      const TRGB c = P.At(x, y);
      if (Components == 3) {
        line.insert(line.end(), {c.R, c.G, c.B});
      } else {
        line.push_back(c.G);
      }
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  // Copied between finishing and freeing; jpeg_destroy_compress does not release this buffer.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// Four flat 8 x 8 blocks, so that a quality-100 JPEG gives their colours back closely.
TPicture Blocks() {
  static const TRGB colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {125, 195, 255}};
  TPicture p{32, 8, {}};
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      // Column 17 gives 17 / 8 = 2, the blue block.
      const TRGB c = colours[x / 8];
      p.RGB.insert(p.RGB.end(), {c.R, c.G, c.B});
    }
  return p;
}

// Returns the text of the picture error that Decode raises, or a marker text when it raises none.
// An exception of another type passes through and fails the calling test.
std::string MessageOf(void (*Decode)(std::span<const uint8_t>), std::span<const uint8_t> Data) {
  try {
    Decode(Data);
  } catch (const EPictureCollectionError& e) {
    return e.Message;
  }
  return "(no error)";
}
// These two drop the decoded picture, so that both decoders fit the pointer type MessageOf takes.
void DIB(std::span<const uint8_t> D) { DecodeDIB(D); }
void JPEG(std::span<const uint8_t> D) { DecodeJPEG(D); }

}  // namespace

TEST(DecodeDIBTest, GivesRgbTopRowFirstFromBottomUpAndTopDownRows) {
  // Width 3 leaves 3 bytes of padding per row.
  const TPicture expected = Gradient(3, 4);
  for (bool topDown : {false, true}) {
    const TPicture got = DecodeDIB(MakeBMP(expected, topDown));
    EXPECT_EQ(got.Width, 3);
    EXPECT_EQ(got.Height, 4);
    EXPECT_EQ(got.RGB, expected.RGB) << "top-down " << topDown;
  }
}

TEST(DecodeDIBTest, RefusesWhatIsNotAnUncompressed24BitBitmap) {
  const std::vector<uint8_t> good = MakeBMP(Gradient(4, 3));
  // One header field to overwrite: At is its offset in the file, Bytes its width (1, 2 or 4) and
  // Message the exact refusal expected.
  struct Case {
    const char* What;
    size_t At;
    uint32_t Value;
    int Bytes;
    const char* Message;
  };
  // The good file is 4 x 3 with 12-byte rows, 54 + 36 = 90 bytes. A height of 4 would need 102
  // bytes, and pixels starting at 60 would end at 96, so both count as truncated.
  const Case cases[] = {
      {"signature", 0, 'X', 1, "Bitmap: the data is not a BMP file"},
      {"8 bits", 28, 8, 2, "Bitmap: the picture has 8 bits per pixel instead of 24"},
      {"32 bits", 28, 32, 2, "Bitmap: the picture has 32 bits per pixel instead of 24"},
      {"compressed", 30, 1, 4, "Bitmap: the picture is compressed"},
      {"zero width", 18, 0, 4, "Bitmap: unsupported picture size 0 x 3"},
      {"zero height", 22, 0, 4, "Bitmap: unsupported picture size 4 x 0"},
      {"huge", 18, 100000, 4, "Bitmap: unsupported picture size 100000 x 3"},
      {"rows beyond the data", 22, 4, 4, "Bitmap: the pixel data is truncated"},
      {"pixels beyond the data", 10, 60, 4, "Bitmap: the pixel data is truncated"},
      {"small header", 14, 12, 4, "Bitmap: unsupported or damaged info header"},
      {"header beyond the data", 14, 4000, 4, "Bitmap: unsupported or damaged info header"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a message can come only from the one changed field.
    std::vector<uint8_t> d = good;
    if (c.Bytes == 1) d[c.At] = static_cast<uint8_t>(c.Value);
    if (c.Bytes == 2) Put16(d, c.At, c.Value);
    if (c.Bytes == 4) Put32(d, c.At, c.Value);
    EXPECT_EQ(MessageOf(DIB, d), c.Message) << c.What;
  }
}

TEST(DecodeDIBTest, EveryTruncationIsRefused) {
  const std::vector<uint8_t> d = MakeBMP(Gradient(5, 3));
  // The uncut file must decode, or the refusals below would prove nothing about the cuts. It ends
  // in a padding byte, so the longest cut loses no pixel and must still be refused.
  ASSERT_NO_THROW(DecodeDIB(d));
  for (size_t n = 0; n < d.size(); ++n) {
    // A copy of exactly n bytes, so that a read past the end shows under the sanitizer.
    const std::vector<uint8_t> cut(d.begin(), d.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_THROW(DecodeDIB(cut), EPictureCollectionError) << n << " bytes";
  }
}

TEST(DecodeJPEGTest, DecodesAProgressiveThreeComponentPicture) {
  const std::vector<uint8_t> d = MakeJPEG(Blocks(), 3, true);
  // SOF2: the stream really is progressive.
  bool progressive = false;
  // FF C2 is the marker that starts a progressive frame. Compressed scan data cannot imitate it,
  // because a data byte FF is followed by a stuffed 00.
  for (size_t i = 0; i + 1 < d.size(); ++i) progressive |= d[i] == 0xFF && d[i + 1] == 0xC2;
  ASSERT_TRUE(progressive);

  const TPicture got = DecodeJPEG(d);
  ASSERT_EQ(got.Width, 32);
  ASSERT_EQ(got.Height, 8);
  ASSERT_EQ(got.RGB.size(), 32u * 8 * 3);
  const TPicture expected = Blocks();
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const TRGB a = got.At(x, y);
      const TRGB b = expected.At(x, y);
      // JPEG rounds in its colour conversion and transform even at quality 100, so each channel
      // may be off by up to 6.
      EXPECT_NEAR(a.R, b.R, 6) << x << "," << y;
      EXPECT_NEAR(a.G, b.G, 6) << x << "," << y;
      EXPECT_NEAR(a.B, b.B, 6) << x << "," << y;
    }
}

TEST(DecodeJPEGTest, RefusesOtherComponentCountsEmptyAndForeignData) {
  EXPECT_EQ(MessageOf(JPEG, MakeJPEG(Blocks(), 1, true)),
            "JPEG: the picture has 1 colour components instead of 3");
  EXPECT_EQ(MessageOf(JPEG, {}), "JPEG: the data is empty");
  const std::vector<uint8_t> bmp = MakeBMP(Gradient(2, 2));
  // For foreign data just the prefix is fixed, not the wording after it.
  EXPECT_NE(MessageOf(JPEG, bmp).find("JPEG: "), std::string::npos);
  EXPECT_NE(MessageOf(JPEG, bmp), "(no error)");
}

// The longest cut loses only the last byte of the end marker. libjpeg by itself merely warns when
// data ends early and carries on, yet the test demands an error here too.
TEST(DecodeJPEGTest, EveryTruncationIsRefused) {
  for (bool progressive : {true, false}) {
    const std::vector<uint8_t> d = MakeJPEG(Blocks(), 3, progressive);
    ASSERT_NO_THROW(DecodeJPEG(d));
    for (size_t n = 0; n < d.size(); ++n) {
      const std::vector<uint8_t> cut(d.begin(), d.begin() + static_cast<ptrdiff_t>(n));
      EXPECT_THROW(DecodeJPEG(cut), EPictureCollectionError) << n << " bytes, progressive " << progressive;
    }
  }
}

// Damaged bytes anywhere: either a well-formed picture or the picture error, never a crash
// and never a read outside the data (the sanitizer build watches that).
TEST(DecodeTest, DamagedBytesGiveAPictureOrThePictureError) {
  struct Format {
    const char* Name;
    std::vector<uint8_t> Data;
    TPicture (*Decode)(std::span<const uint8_t>);
  };
  const Format formats[] = {{"DIB", MakeBMP(Gradient(6, 5)), DecodeDIB},
                            {"JPEG", MakeJPEG(Blocks(), 3, true), DecodeJPEG}};
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (const Format& f : formats) {
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> d = f.Data;
      const int flips = 1 + static_cast<int>(random() % 4);
      // The same position may be drawn twice, or a byte replaced by its own value, so a round can
      // change fewer bytes than flips, even none. That is why success is accepted as well as the
      // error.
      for (int i = 0; i < flips; ++i) d[random() % d.size()] = static_cast<uint8_t>(random());
      try {
        const TPicture p = f.Decode(d);
        EXPECT_EQ(p.RGB.size(), static_cast<size_t>(p.Width) * p.Height * 3) << f.Name << " round " << round;
      } catch (const EPictureCollectionError&) {
      }
    }
  }
}
