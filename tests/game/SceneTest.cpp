// Building the scene: the order of the sprites under the root, their settings, and the
// random draws in the order of creation.
#include <gtest/gtest.h>

#include <string>

#include "assets/Catalogue.h"
#include "engine/BackgroundSprite.h"
#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "game/Random.h"
#include "game/Scene.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"

namespace {

// One catalogue serves the whole program: the static lambda runs LoadCatalogue on the first call
// only, and the tests below compare pointers into this one collection.
TPictureCollection& Catalogue() {
  static TPictureCollection items;
  static const bool ready = [] {
    LoadCatalogue(items);
    return true;
  }();
  (void)ready;
  return items;
}

class Scene : public ::testing::Test {
 protected:
  // The game state is global and outlives the fixture, so it is reset on both sides of a test;
  // Engine is new with each fixture object, so child indices start at 0 again.
  void SetUp() override { ResetGameState(); }
  void TearDown() override { ResetGameState(); }

  const TPictureCollectionItem* Item(std::string_view Name) { return &Catalogue().FindImage(Name); }

  TSpriteEngine Engine;
};

TEST_F(Scene, LayersComeFirstThenFlakesThenSnowmen) {
  RandSeed = 1;
  BuildScene(Engine, Catalogue());
  // The index ranges below rest on this count: 0 is the backdrop, 1 the foreground, 2 to 102 the
  // flakes and 103 to 143 the snowmen.
  ASSERT_EQ(Engine.ChildCount(), 2 + 101 + 41);
  EXPECT_EQ(Engine.SpriteCount(), 144);

  auto* backdrop = dynamic_cast<TBackgroundSprite*>(Engine.ChildAt(0));
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->Image, Item("background"));
  EXPECT_EQ(backdrop->GridWidth(), 1);
  EXPECT_EQ(backdrop->GridHeight(), 1);
  EXPECT_EQ(backdrop->PatternAt(0, 0), 0);
  EXPECT_EQ(backdrop->Z(), -2);
  EXPECT_TRUE(backdrop->Tiled);
  EXPECT_FALSE(backdrop->Collidable);
  EXPECT_EQ(backdrop->X, 0);
  EXPECT_EQ(backdrop->Y, 0);

  auto* foreground = dynamic_cast<TFonSprite*>(Engine.ChildAt(1));
  ASSERT_NE(foreground, nullptr);
  EXPECT_EQ(foreground->Image, Item("s1"));
  EXPECT_EQ(foreground->Pictures, &Catalogue());
  EXPECT_EQ(foreground->Z(), 4);
  EXPECT_EQ(foreground->X, 0);
  EXPECT_EQ(foreground->Y, 0);
  EXPECT_EQ(foreground->Width, 800);
  EXPECT_EQ(foreground->Height, 600);
  EXPECT_FALSE(foreground->PixelExact);
  EXPECT_TRUE(foreground->Collidable);

  for (int32_t i = 2; i < 103; ++i) {
    // The cast gives null for a sprite of another type, so the loop checks the order as well as
    // the number. Position and depth are random and are compared in the next test.
    auto* flake = dynamic_cast<TSnegSprite*>(Engine.ChildAt(i));
    ASSERT_NE(flake, nullptr) << i;
    EXPECT_EQ(flake->Image, Item("sneg"));
    EXPECT_EQ(flake->Width, 11);
    EXPECT_EQ(flake->Height, 12);
    EXPECT_FALSE(flake->PixelExact);
  }
  for (int32_t i = 103; i < 144; ++i) {
    auto* snowman = dynamic_cast<TMonoSprite*>(Engine.ChildAt(i));
    ASSERT_NE(snowman, nullptr) << i;
    EXPECT_EQ(snowman->Image, Item("Man"));
    EXPECT_EQ(snowman->Width, 364);
    EXPECT_EQ(snowman->Height, 392);
    EXPECT_TRUE(snowman->PixelExact);
    EXPECT_FALSE(snowman->IsHit);
    EXPECT_EQ(snowman->Y, 600);
    EXPECT_EQ(snowman->Z(), 0);
  }
}

// With a fixed seed every drawn value is what the generator gives in creation order:
// per flake X, Y, depth, speed; per snowman TargetY, TargetX, X.
TEST_F(Scene, RandomValuesAreDrawnInCreationOrder) {
  constexpr uint32_t seed = 0x12345678;
  RandSeed = seed;
  BuildScene(Engine, Catalogue());
  // Saved before the rewind below, because the test's own draws move the same global RandSeed.
  const uint32_t seedAfterScene = RandSeed;

  // Rewinds the generator and repeats the draws of BuildScene one by one. A draw added, dropped or
  // swapped there shifts the values that follow it.
  RandSeed = seed;
  for (int32_t i = 0; i < 101; ++i) {
    SCOPED_TRACE("flake " + std::to_string(i));
    auto* flake = static_cast<TSnegSprite*>(Engine.ChildAt(2 + i));
    EXPECT_EQ(flake->X, Random(800));
    EXPECT_EQ(flake->Y, Random(600));
    // Random(15) gives 0 to 14, so depths run from -7 to 7.
    EXPECT_EQ(flake->Z(), Random(15) - 7);
    EXPECT_EQ(flake->Speed, Random(3) + 1);
  }
  for (int32_t n = 0; n < 41; ++n) {
    SCOPED_TRACE("snowman " + std::to_string(n));
    auto* snowman = static_cast<TMonoSprite*>(Engine.ChildAt(103 + n));
    EXPECT_EQ(snowman->TargetY, Random(500) + 100);
    EXPECT_EQ(snowman->TargetX, Random(5000) - 2400);
    // The spread grows with n: snowman 40 lands between 800 - 40 * 500 = -19200 and 800 + 40 * 499
    // = 20760. Snowman 0 is always at 800 but still uses up a draw.
    EXPECT_EQ(snowman->X, 800 + n * (Random(1000) - 500));
  }
  // Both sides made 101 * 4 + 41 * 3 = 527 draws.
  EXPECT_EQ(RandSeed, seedAfterScene) << "nothing else draws";
  EXPECT_EQ(static_cast<TMonoSprite*>(Engine.ChildAt(103))->X, 800);
}

TEST_F(Scene, SnowballsFollowTheSceneInTheOrderThrown) {
  RandSeed = 7;
  BuildScene(Engine, Catalogue());
  AimX = 10;
  AimY = 20;
  TSnSprite* first = ThrowSnowball(Engine, Catalogue());
  AimX = 799;
  TSnSprite* second = ThrowSnowball(Engine, Catalogue());
  // New balls are appended after the 144 scene sprites. Each starts 25 to the right of and below
  // the aim, so aim 10, 20 gives 35, 45 and aim 799 gives 824.
  EXPECT_EQ(Engine.ChildAt(144), first);
  EXPECT_EQ(Engine.ChildAt(145), second);
  EXPECT_EQ(first->X, 35);
  EXPECT_EQ(first->Y, 45);
  EXPECT_EQ(second->X, 824);
  EXPECT_EQ(second->Pictures, &Catalogue());
  // Drawn over everything else of the scene.
  EXPECT_EQ(Engine.DrawOrder().back(), first);
}

TEST_F(Scene, MissingPictureStopsTheBuildWithTheCatalogueError) {
  TPictureCollection empty;
  try {
    BuildScene(Engine, empty);
    FAIL() << "no error";
  } catch (const EPictureCollectionError& e) {
    // Every picture is missing here, so the name in the message also shows which lookup fails
    // first.
    EXPECT_EQ(e.Message, "Image 'background' not found");
  }
}

}  // namespace
