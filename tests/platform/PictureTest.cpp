/*
 * Checks the collection that holds pictures by name, the items in it and the surfaces made from
 * them. The first tests look names up without regard to case and rebuild the colour table. The
 * item tests then follow one picture through its pattern grid, Initialize, Restore and Finalize,
 * with PrepareAhead as an optional step before Initialize. The last tests attach an image list to
 * a display on the headless system, where the display's own Initialize, restore and Finalize drive
 * the surfaces of every item in the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/TestPictures.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Picture.h"
#include "platform/headless/HeadlessSystem.h"

namespace {

using testpictures::Plain;

// A name's position here is the index the collection must give it, since the tests add the names
// in this order.
const char* const kCatalogue[] = {"Mouse", "background", "sneg", "s1",  "Man", "sn1", "sn2",
                                  "sn3",   "sn4",        "sn5",  "sn6", "sn7", "sn8", "sn9",
                                  "man2",  "111",        "222",  "ss1", "ss2", "ss3"};

// Mode 0 gives upper case, 1 lower case and 2 alternates from an upper-case first letter, so
// "sneg" becomes "SnEg". Digits stay as they are.
std::string Recase(const std::string& S, int Mode) {
  std::string r = S;
  for (size_t i = 0; i < r.size(); ++i) {
    const bool upper = Mode == 0 || (Mode == 2 && i % 2 == 0);
    r[i] = static_cast<char>(upper ? std::toupper(r[i]) : std::tolower(r[i]));
  }
  return r;
}

}  // namespace

TEST(PictureCollectionTest, FindImageIgnoresCase) {
  TPictureCollection c;
  for (const char* name : kCatalogue) c.Add(name, Plain(1, 1, {}), true, {});
  for (int32_t i = 0; i < c.Count(); ++i) {
    for (int mode : {0, 1, 2}) {
      const std::string asked = Recase(kCatalogue[i], mode);
      // The addresses are compared because all the pictures are alike: only identity shows that
      // the right item was found.
      EXPECT_EQ(&c.FindImage(asked), &c[i]) << asked;
      EXPECT_EQ(c.IndexOf(asked), i) << asked;
    }
  }
  // "Man" at 4 is a prefix of "man2" at 14 once case is ignored, so a match must cover the whole
  // name.
  EXPECT_EQ(&c.FindImage("man"), &c[4]);
  EXPECT_EQ(&c.FindImage("MAN2"), &c[14]);
}

TEST(PictureCollectionTest, UnknownNamesRaiseNotFoundWithTheNameAsked) {
  TPictureCollection c;
  for (const char* name : kCatalogue) c.Add(name, Plain(1, 1, {}), true, {});
  // Near misses: numbers just outside a series, a trailing space, an empty name, and known names
  // with one more character.
  for (const char* name : {"sn0", "ss4", "Man ", "", "mouse2", "Sn10"}) {
    EXPECT_EQ(c.IndexOf(name), -1) << name;
    try {
      c.FindImage(name);
      // Reached only when FindImage returns; without this line a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << name << " was found";
    } catch (const EPictureCollectionError& e) {
      EXPECT_EQ(e.Message, std::string("Image '") + name + "' not found");
    }
  }
}

// Far more names than buckets: every bucket holds several, and each must still give its own.
TEST(PictureCollectionTest, ManyNamesShareBucketsYetEachFindsItsOwnItem) {
  TPictureCollection c;
  for (int i = 0; i < 3000; ++i) c.Add("Pic" + std::to_string(i), Plain(1, 1, {}), true, {});
  // The index is the order of adding, so item 2999 must still answer to "pIC2999". ASSERT stops at
  // the first miss instead of reporting thousands.
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(c.IndexOf("pIC" + std::to_string(i)), i);
  EXPECT_EQ(c.IndexOf("pic3000"), -1);
}

TEST(PictureCollectionTest, ColorTableHoldsTheSixteenFixedColoursAndZerosElsewhere) {
  TPictureCollection c;
  c.Add("a", Plain(2, 2, {1, 2, 3}), true, {});
  // Filled with nines so that an entry BuildColorTable fails to write shows up, also among those
  // that must become zero.
  c.ColorTable.fill(TRGBQuad{9, 9, 9, 9});
  c.BuildColorTable();
  // (index, red, green, blue)
  const int fixed[16][4] = {
      {0, 0, 0, 0},         {1, 128, 0, 0},     {2, 0, 128, 0},     {3, 128, 128, 0},
      {4, 0, 0, 128},       {5, 128, 0, 128},   {6, 0, 128, 128},   {7, 192, 192, 192},
      {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},   {251, 255, 255, 0},
      {252, 0, 0, 255},     {253, 255, 0, 255}, {254, 0, 255, 255}, {255, 255, 255, 255}};
  for (const auto& f : fixed) {
    // The quad starts with blue, so the columns are taken in reverse: index 1, with red 128, is
    // expected as {0, 0, 128, 0}.
    EXPECT_EQ(c.ColorTable[f[0]], (TRGBQuad{static_cast<uint8_t>(f[3]), static_cast<uint8_t>(f[2]),
                                            static_cast<uint8_t>(f[1]), 0}))
        << f[0];
  }
  for (int i = 8; i < 248; ++i) EXPECT_EQ(c.ColorTable[i], TRGBQuad{}) << i;
}

TEST(PictureItemTest, PatternsFollowTheGrid) {
  // Only whole patterns count: 4 x 4 fits 10 / 4 = 2 times across and 6 / 4 = 1 time down, so
  // there are 2 and the last ends at x = 8. A size of zero or less takes the picture's full
  // extent, while a width of 20 fits no time at all and leaves no pattern.
  struct Case {
    int32_t PatternWidth, PatternHeight, Count;
    TRect Last;  // rectangle of the last pattern
  };
  // A 10 x 6 picture.
  const Case cases[] = {
      {0, 0, 1, {0, 0, 10, 6}}, {5, 3, 4, {5, 3, 10, 6}}, {4, 4, 2, {4, 0, 8, 4}},
      {0, 3, 2, {0, 3, 10, 6}}, {20, 0, 0, {}},           {-1, 0, 1, {0, 0, 10, 6}},
  };
  for (const Case& c : cases) {
    TPictureCollectionItem item("p", Plain(10, 6, {}), true, {});
    item.PatternWidth = c.PatternWidth;
    item.PatternHeight = c.PatternHeight;
    const std::string where = std::to_string(c.PatternWidth) + " x " + std::to_string(c.PatternHeight);
    EXPECT_EQ(item.PatternCount(), c.Count) << where;
    // With a count of 0 this asks for pattern -1, which gives the empty rectangle.
    EXPECT_EQ(item.PatternRect(c.Count - 1), c.Last) << where;
    EXPECT_EQ(item.PatternRect(c.Count), TRect{}) << where;
    EXPECT_EQ(item.PatternRect(-1), TRect{}) << where;
  }
  TPictureCollectionItem empty("e", TPicture{}, true, {});
  EXPECT_EQ(empty.PatternCount(), 0);
}

TEST(PictureItemTest, SurfacesAreMadeCarryTheKeyAndAreDroppedAndRefilled) {
  const TRGB key{125, 195, 255};
  TPicture picture = Plain(4, 3, {10, 20, 30});
  TPictureCollectionItem item("111", picture, false, key);
  EXPECT_EQ(item.PatternSurface(0), nullptr);
  item.Restore();  // nothing to refill yet
  EXPECT_FALSE(item.Initialized());

  item.Initialize();
  TSurface* s = item.PatternSurface(0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(item.PatternSurface(1), nullptr);
  EXPECT_EQ(item.PatternSurface(-1), nullptr);
  EXPECT_EQ(s->Width(), 4);
  EXPECT_EQ(s->Height(), 3);
  EXPECT_EQ(s->BitCount(), 16);
  // The key is carried although this item draws opaque.
  EXPECT_EQ(s->ColorKey, RGBTo565(key));
  EXPECT_EQ(s->Pixel(3, 2), RGBTo565(10, 20, 30));

  // Spoils one pixel so that Restore has something to put right from the picture.
  s->SetPixel(3, 2, 0);
  item.Restore();
  EXPECT_EQ(item.PatternSurface(0)->Pixel(3, 2), RGBTo565(10, 20, 30));

  item.Finalize();
  EXPECT_FALSE(item.Initialized());
  EXPECT_EQ(item.PatternSurface(0), nullptr);
}

TEST(PictureItemTest, PreparedAheadIsTakenOnlyWhileItStillFitsThePicture) {
  // A picture with a key area, so that the key runs matter: left half key, right half colour.
  const TRGB key{0, 0, 0}, colour{200, 100, 50};
  TPicture picture = Plain(6, 2, colour);
  // Blackens x = 0 to 2 in both rows. RGB holds three bytes per pixel row by row, so the pixel at
  // x = 2, y = 1 starts at byte (6 + 2) * 3 = 24.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 3; ++x)
      for (int32_t c = 0; c < 3; ++c) picture.RGB[(static_cast<size_t>(y) * 6 + x) * 3 + c] = 0;

  // What the item draws onto a surface of another colour, once initialised.
  const auto drawn = [&](TPictureCollectionItem& Item) {
    TSurface target(6, 2, 16);
    target.Fill(RGBTo565(1, 2, 3));
    Item.DrawPattern(&target, 0, 0, 0);
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 6; ++x) pixels.push_back(target.Pixel(x, y));
    // Twelve pixels row by row: index 0 is the top-left one, in the key half, and index 5 the
    // top-right one, in the coloured half.
    return pixels;
  };
  TPictureCollectionItem plain("s1", picture, true, key);
  plain.Initialize();
  const std::vector<uint32_t> expected = drawn(plain);
  ASSERT_EQ(expected[0], RGBTo565(1, 2, 3));
  ASSERT_EQ(expected[5], RGBTo565(colour));

  struct Case {
    const char* Change;
    void (*Apply)(TPictureCollectionItem&);
    uint32_t Left, Right;  // what the top-left and top-right pixels must show after Initialize
  } cases[] = {
      {"nothing", [](TPictureCollectionItem&) {}, RGBTo565(1, 2, 3), RGBTo565(200, 100, 50)},
      // Now the colour is the key and the black half is drawn.
      {"key",
       [](TPictureCollectionItem& I) {
         I.TransparentColor = {200, 100, 50};
       },
       RGBTo565(0, 0, 0), RGBTo565(1, 2, 3)},
      {"picture replaced",
       [](TPictureCollectionItem& I) {
         // The new picture has the same size as the old, so a check of the dimensions alone would
         // not notice the change.
         I.Picture = Plain(6, 2, {9, 9, 9});
       },
       RGBTo565(9, 9, 9), RGBTo565(9, 9, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Change);
    TPictureCollectionItem item("s1", picture, true, key);
    item.PrepareAhead();
    EXPECT_FALSE(item.Initialized());  // ready, but not the display's until Initialize
    // The change must fall between PrepareAhead and Initialize: what was prepared is out of date
    // by then, and Initialize has to work from the item as it now stands.
    c.Apply(item);
    item.Initialize();
    const std::vector<uint32_t> got = drawn(item);
    EXPECT_EQ(got[0], c.Left);
    EXPECT_EQ(got[5], c.Right);
    if (std::string(c.Change) == "nothing") {
      EXPECT_EQ(got, expected);
    }
  }

  // A picture that cannot be prepared ahead is reported by Initialize, as without it.
  TPicture broken = Plain(4, 3, {});
  // One byte short: 35 where 4 x 3 pixels need 36.
  broken.RGB.resize(4 * 3 * 3 - 1);
  TPictureCollectionItem bad("bad", broken, true, {});
  // PrepareAhead keeps the failure to itself, and the exception comes from Initialize.
  EXPECT_NO_THROW(bad.PrepareAhead());
  EXPECT_THROW(bad.Initialize(), EPictureCollectionError);
}

TEST(PictureItemTest, APictureShorterThanItsSizeIsAnError) {
  TPicture broken = Plain(4, 3, {});
  broken.RGB.resize(4 * 3 * 3 - 1);
  TPictureCollectionItem item("bad", broken, true, {});
  EXPECT_THROW(item.Initialize(), EPictureCollectionError);
  EXPECT_FALSE(item.Initialized());
}

namespace {

// Members are built in the order declared, so System must stand before Draw, which is made from
// it. Draw is held by pointer so that a test can destroy it while List lives on.
struct ImageListFixture : ::testing::Test {
  THeadlessSystem System;
  std::unique_ptr<TDXDraw> Draw = std::make_unique<TDXDraw>(System);
  TDXImageList List;

  void SetUp() override {
    List.Items.Add("Mouse", Plain(3, 3, {255, 255, 255}), true, {192, 192, 192});
    List.Items.Add("background", Plain(5, 4, {100, 100, 100}), false, {255, 255, 255});
  }
  bool AllMade() {
    for (int32_t i = 0; i < List.Items.Count(); ++i)
      if (!List.Items[i].PatternSurface(0)) return false;
    return true;
  }
  // Not the opposite of AllMade: with only one of the two surfaces made, both give false.
  bool NoneMade() {
    for (int32_t i = 0; i < List.Items.Count(); ++i)
      if (List.Items[i].PatternSurface(0)) return false;
    return true;
  }
};

}  // namespace

TEST_F(ImageListFixture, SurfacesFollowTheDisplay) {
  List.SetDXDraw(Draw.get());
  EXPECT_EQ(List.DXDraw(), Draw.get());
  // Attaching to a display that is not initialised makes nothing yet; the surfaces come with its
  // Initialize.
  EXPECT_TRUE(NoneMade());
  Draw->Initialize();
  EXPECT_TRUE(AllMade());
  Draw->Finalize();
  EXPECT_TRUE(NoneMade());
  // A mode switch: finalise and initialise again.
  Draw->Initialize();
  EXPECT_TRUE(AllMade());

  // A restore of the display refills pictures that were overwritten.
  List.Items[1].PatternSurface(0)->Fill(0);
  // Makes the display find its surfaces lost, so that DrawReady goes through a restore, which must
  // reach the list's items too.
  System.LoseSurfaces = true;
  EXPECT_TRUE(Draw->DrawReady());  // restores the lost surfaces
  EXPECT_EQ(List.Items[1].PatternSurface(0)->Pixel(4, 3), RGBTo565(100, 100, 100));
}

TEST_F(ImageListFixture, AttachingToAnInitialisedDisplayMakesSurfacesAndDetachingDropsThem) {
  Draw->Initialize();
  List.SetDXDraw(Draw.get());
  EXPECT_TRUE(AllMade());
  List.SetDXDraw(nullptr);
  EXPECT_EQ(List.DXDraw(), nullptr);
  EXPECT_TRUE(NoneMade());
  // Once detached, the display's notices no longer reach the list.
  Draw->Finalize();
  Draw->Initialize();
  EXPECT_TRUE(NoneMade());
}

TEST_F(ImageListFixture, ADisplayDestroyedFirstIsForgotten) {
  List.SetDXDraw(Draw.get());
  Draw->Initialize();
  // Ends the display while the list is still attached, the reverse of the fixture's normal
  // teardown, where List goes first.
  Draw.reset();
  EXPECT_EQ(List.DXDraw(), nullptr);
  EXPECT_TRUE(NoneMade());
  // The list's own destruction must not reach the display any more (the sanitizer build
  // would see a use after free).
}
