// The embedded picture catalogue: the twenty items with their settings, the stored formats
// the decoders expect, and the colour-key rules that the display and the hit test rely on.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>

#include "assets/Catalogue.h"
#include "platform/desktop/Picture.h"

namespace {

// One row of the expected catalogue. The tests pair row i with item i of the loaded collection and
// with CatalogueData(i), so a row's position matters as much as its values; "111" is also fetched
// by its fixed index, 15.
struct TExpected {
  const char* Name;
  int32_t Width;
  int32_t Height;
  bool IsJPEG;
  bool Transparent;
  TRGB Key;
};

constexpr TRGB kSilver{192, 192, 192}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0},
    kSky{125, 195, 255};

// clang-format off
constexpr TExpected kItems[] = {
    {"Mouse",      45,  45,  false, true,  kSilver},
    {"background", 800, 600, false, false, kWhite},
    {"sneg",       11,  12,  false, true,  kBlack},
    {"s1",         800, 600, false, true,  kBlack},
    {"Man",        364, 392, false, true,  kBlack},
    {"sn1",        156, 152, false, true,  kRed},
    {"sn2",        110, 107, false, true,  kRed},
    {"sn3",        77,  75,  false, true,  kRed},
    {"sn4",        54,  53,  false, true,  kRed},
    {"sn5",        38,  38,  false, true,  kRed},
    {"sn6",        27,  27,  false, true,  kRed},
    {"sn7",        19,  19,  false, true,  kRed},
    {"sn8",        14,  14,  false, true,  kRed},
    {"sn9",        10,  10,  false, true,  kRed},
    {"man2",       364, 392, false, true,  kBlack},
    {"111",        800, 600, true,  false, kSky},
    {"222",        640, 480, false, true,  kBlack},
    {"ss1",        45,  45,  false, true,  kRed},
    {"ss2",        45,  45,  false, true,  kRed},
    {"ss3",        45,  45,  false, true,  kRed},
};
// clang-format on

uint32_t LE32(std::span<const uint8_t> D, size_t At) {
  // The last byte is widened to uint32_t before its shift, because a byte of 128 or more shifted
  // by 24 would overflow an int. Bytes 54, 0, 0, 0 give 54. The caller must have checked that At +
  // 3 lies inside D.
  return D[At] | (D[At + 1] << 8) | (D[At + 2] << 16) | (static_cast<uint32_t>(D[At + 3]) << 24);
}
uint16_t LE16(std::span<const uint8_t> D, size_t At) {
  return static_cast<uint16_t>(D[At] | (D[At + 1] << 8));
}

// Decoding all twenty takes a moment; the suite does it once.
class CatalogueTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the suite's first test, so the tests share one collection
  // and must leave its items unchanged for the tests after them.
  static void SetUpTestSuite() {
    Items = std::make_unique<TPictureCollection>();
    LoadCatalogue(*Items);
  }
  static void TearDownTestSuite() { Items.reset(); }
  static std::unique_ptr<TPictureCollection> Items;
};
std::unique_ptr<TPictureCollection> CatalogueTest::Items;

TEST_F(CatalogueTest, HoldsTheTwentyItemsInListOrderWithTheirSettings) {
  ASSERT_EQ(Items->Count(), 20);
  ASSERT_EQ(CatalogueEntries.size(), 20u);
  std::set<std::string> lowerNames;
  for (int32_t i = 0; i < 20; ++i) {
    const TExpected& want = kItems[i];
    SCOPED_TRACE(want.Name);
    TPictureCollectionItem& item = (*Items)[i];
    EXPECT_EQ(item.Name, want.Name);
    EXPECT_EQ(CatalogueEntries[i].IsJPEG, want.IsJPEG);
    EXPECT_EQ(item.Width(), want.Width);
    EXPECT_EQ(item.Height(), want.Height);
    EXPECT_EQ(item.ImageWidth(), want.Width);  // never divided into patterns
    EXPECT_EQ(item.ImageHeight(), want.Height);
    EXPECT_EQ(item.Transparent, want.Transparent);
    EXPECT_EQ(item.TransparentColor, want.Key);
    EXPECT_FALSE(item.SystemMemory);
    std::string lower = want.Name;
    // tolower takes an int that must be EOF or fit an unsigned char, so a plain char, which may be
    // negative, is cast first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lowerNames.insert(lower);
  }
  EXPECT_EQ(lowerNames.size(), 20u) << "names must differ also ignoring case";
}

TEST(CatalogueFiles, EveryBitmapIsAnUncompressedBottomUp24BitDIB) {
  for (size_t i = 0; i < CatalogueEntries.size(); ++i) {
    if (kItems[i].IsJPEG) continue;
    SCOPED_TRACE(kItems[i].Name);
    const std::span<const uint8_t> d = CatalogueData(i);
    // A 14-byte file header and a 40-byte info header; the fixed offsets read below end at byte
    // 49.
    ASSERT_GE(d.size(), 54u);
    EXPECT_EQ(d[0], 'B');
    EXPECT_EQ(d[1], 'M');
    // A DIB row is padded to a multiple of four bytes: width 11 takes 33 bytes, and (33 + 3) & ~3
    // = 36.
    const uint32_t rowBytes = (static_cast<uint32_t>(kItems[i].Width) * 3 + 3) & ~3u;
    EXPECT_EQ(LE32(d, 2), d.size());  // file size
    EXPECT_EQ(LE32(d, 10), 54u);      // pixels right after the headers: no palette
    EXPECT_EQ(LE32(d, 14), 40u);      // BITMAPINFOHEADER
    EXPECT_EQ(static_cast<int32_t>(LE32(d, 18)), kItems[i].Width);
    EXPECT_EQ(static_cast<int32_t>(LE32(d, 22)), kItems[i].Height);  // positive: bottom-up
    EXPECT_EQ(LE16(d, 26), 1);                                       // planes
    EXPECT_EQ(LE16(d, 28), 24);                                      // bits per pixel
    EXPECT_EQ(LE32(d, 30), 0u);                                      // BI_RGB
    EXPECT_EQ(LE32(d, 46), 0u);                                      // colours used
    // Headers and padded rows must fill the file exactly: "sneg" needs 54 + 36 * 12 = 486 bytes.
    EXPECT_EQ(d.size(), 54u + rowBytes * static_cast<uint32_t>(kItems[i].Height));
  }
}

TEST(CatalogueFiles, TheTitleIsAProgressiveJpegWithThreeComponents) {
  const std::span<const uint8_t> d = CatalogueData(15);  // "111"
  ASSERT_GE(d.size(), 4u);
  EXPECT_EQ(d[0], 0xFF);
  EXPECT_EQ(d[1], 0xD8);  // SOI
  // Walk the marker segments up to the first frame header.
  size_t at = 2;
  int frame = -1;
  // Four bytes are needed for a marker and its length. The walk also ends at a byte other than
  // 0xFF, where no marker starts; frame then stays -1 and the last check fails.
  while (at + 4 <= d.size() && d[at] == 0xFF) {
    const uint8_t marker = d[at + 1];
    // Big-endian, unlike the bitmap fields. The length counts its own two bytes but not the
    // marker's two, hence the step of 2 + length to the next segment.
    const size_t length = static_cast<size_t>(d[at + 2] << 8 | d[at + 3]);
    // 0xC0 to 0xCF are frame headers except for 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC
    // (arithmetic coding conditioning).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      frame = marker;
      ASSERT_LE(at + 2 + length, d.size());
      EXPECT_EQ(d[at + 5] << 8 | d[at + 6], 600);  // height
      EXPECT_EQ(d[at + 7] << 8 | d[at + 8], 800);  // width
      EXPECT_EQ(d[at + 9], 3);                     // components
      break;
    }
    at += 2 + length;
  }
  EXPECT_EQ(frame, 0xC2) << "expected SOF2, a progressive frame";
}

// The length test matters: "sneg" also starts with "sn" but has four characters, so it gets no
// allowance for near-key pixels; "ss1" fails on the prefix.
bool IsSnowball(std::string_view Name) { return Name.size() == 3 && Name.substr(0, 2) == "sn"; }

// The display compares colours in RGB565: a pixel that is not the key but shares its RGB565
// value would vanish from a figure (or be hit-tested as empty). The art keeps every pixel
// either exactly the key or clearly apart from it; the snowballs may have a few at the rim.
TEST_F(CatalogueTest, NoPixelIsAlmostTheKey) {
  for (int32_t i = 0; i < Items->Count(); ++i) {
    if (kItems[i].IsJPEG) continue;  // lossy: the title's sky is checked below
    SCOPED_TRACE(kItems[i].Name);
    const TPictureCollectionItem& item = (*Items)[i];
    const TRGB key = item.TransparentColor;
    int nearKey = 0;
    for (int32_t y = 0; y < item.Height(); ++y)
      for (int32_t x = 0; x < item.Width(); ++x) {
        const TRGB p = item.Picture.At(x, y);
        if (p != key && RGBTo565(p) == RGBTo565(key)) ++nearKey;
      }
    // Integer division: "sn1" may have (156 + 152) / 4 = 77 such pixels, "sn9" (10 + 10) / 4 = 5,
    // the other bitmaps none.
    const int allowed = IsSnowball(kItems[i].Name) ? (item.Width() + item.Height()) / 4 : 0;
    EXPECT_LE(nearKey, allowed);
  }
}

// Counts key pixels in the top Rows rows, or in the whole picture when Rows is negative, but
// divides by the whole area in both cases, so two shares of one picture can be compared directly.
// Rows must not exceed the height.
double KeyShare(const TPicture& Picture, TRGB Key, int32_t Rows = -1) {
  if (Rows < 0) Rows = Picture.Height;
  int64_t n = 0;
  for (int32_t y = 0; y < Rows; ++y)
    for (int32_t x = 0; x < Picture.Width; ++x) n += RGBTo565(Picture.At(x, y)) == RGBTo565(Key);
  return static_cast<double>(n) / (static_cast<double>(Picture.Width) * Picture.Height);
}

TEST_F(CatalogueTest, EveryKeyedPictureHasBothAFigureAndSeeThroughPixels) {
  for (int32_t i = 0; i < Items->Count(); ++i) {
    if (!kItems[i].Transparent) continue;
    SCOPED_TRACE(kItems[i].Name);
    const double share = KeyShare((*Items)[i].Picture, kItems[i].Key);
    // The wide limits catch a key that does not fit the picture: with no match the share is 0,
    // with nothing but key pixels it is 1.
    EXPECT_GT(share, 0.02);
    EXPECT_LT(share, 0.95);
  }
}

TEST_F(CatalogueTest, TheTitleSkyDecodesToTheKeyAboutAFifthMostlyAtTheTop) {
  const TPictureCollectionItem& title = Items->FindImage("111");
  const double all = KeyShare(title.Picture, kSky);
  const double top = KeyShare(title.Picture, kSky, 250);
  EXPECT_GT(all, 0.15);
  EXPECT_LT(all, 0.25);
  // Both shares have the same divisor, so this is the fraction of the sky pixels found in the top
  // 250 rows: with 0.20 in all, top must exceed 0.19.
  EXPECT_GT(top / all, 0.95) << "the sky lies in the upper 250 rows";
}

TEST_F(CatalogueTest, TheForegroundSkyIsAboutThreeQuarters) {
  const double share = KeyShare(Items->FindImage("s1").Picture, kBlack);
  EXPECT_GT(share, 0.65);
  EXPECT_LT(share, 0.82);
}

TEST_F(CatalogueTest, TheCrosshairIsCentredAndItsArmsCrossTheWholePicture) {
  const TPicture& mouse = (*Items)[0].Picture;
  const TRGB white{255, 255, 255};
  EXPECT_EQ(mouse.At(22, 22), white);
  for (int32_t t = 0; t < 45; ++t) {
    EXPECT_EQ(mouse.At(22, t), white) << "vertical arm, row " << t;
    EXPECT_EQ(mouse.At(t, 22), white) << "horizontal arm, column " << t;
  }
  // The ring: white at a radius of 15 in every direction, silver between ring and cross.
  EXPECT_EQ(mouse.At(22 + 15, 22 - 0), white);
  EXPECT_EQ(mouse.At(22 - 15, 22), white);
  EXPECT_EQ(mouse.At(22, 22 + 15), white);
  EXPECT_EQ(mouse.At(22, 22 - 15), white);
  // Off the arms and about 9.9 pixels from the centre, so inside the ring of radius 15.
  EXPECT_EQ(mouse.At(22 + 7, 22 + 7), kSilver);
  EXPECT_EQ(mouse.At(0, 0), kSilver);
}

TEST_F(CatalogueTest, TheSnowflakeIsAFourPixelDotInTheMiddle) {
  const TPicture& sneg = Items->FindImage("sneg").Picture;
  int white = 0;
  int rowCounts[12] = {};
  for (int32_t y = 0; y < sneg.Height; ++y)
    for (int32_t x = 0; x < sneg.Width; ++x) {
      const TRGB p = sneg.At(x, y);
      if (p == kBlack) continue;
      EXPECT_EQ(p, (TRGB{255, 255, 255}));
      ++white;
      ++rowCounts[y];
    }
  // The four rows below add up to 12 as well, so the other eight must be empty.
  EXPECT_EQ(white, 12);
  EXPECT_EQ(rowCounts[4], 2);
  EXPECT_EQ(rowCounts[5], 4);
  EXPECT_EQ(rowCounts[6], 4);
  EXPECT_EQ(rowCounts[7], 2);
}

}  // namespace
