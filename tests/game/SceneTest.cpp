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
#include "platform/Exception.h"
#include "platform/Picture.h"

namespace {

TPictureCollection& Catalogue() {
  static TPictureCollection Items;
  static const bool Ready = [] {
    LoadCatalogue(Items);
    return true;
  }();
  (void)Ready;
  return Items;
}

class Scene : public ::testing::Test {
 protected:
  void SetUp() override { ResetGameState(); }
  void TearDown() override { ResetGameState(); }

  const TPictureCollectionItem* Item(std::string_view Name) { return &Catalogue().FindImage(Name); }

  TSpriteEngine Engine;
};

TEST_F(Scene, LayersComeFirstThenFlakesThenSnowmen) {
  RandSeed = 1;
  BuildScene(Engine, Catalogue());
  ASSERT_EQ(Engine.ChildCount(), 2 + 101 + 41);
  EXPECT_EQ(Engine.SpriteCount(), 144);

  auto* Backdrop = dynamic_cast<TBackgroundSprite*>(Engine.ChildAt(0));
  ASSERT_NE(Backdrop, nullptr);
  EXPECT_EQ(Backdrop->Image, Item("background"));
  EXPECT_EQ(Backdrop->GridWidth(), 1);
  EXPECT_EQ(Backdrop->GridHeight(), 1);
  EXPECT_EQ(Backdrop->PatternAt(0, 0), 0);
  EXPECT_EQ(Backdrop->Z(), -2);
  EXPECT_TRUE(Backdrop->Tiled);
  EXPECT_FALSE(Backdrop->Collidable);
  EXPECT_EQ(Backdrop->X, 0);
  EXPECT_EQ(Backdrop->Y, 0);

  auto* Foreground = dynamic_cast<TFonSprite*>(Engine.ChildAt(1));
  ASSERT_NE(Foreground, nullptr);
  EXPECT_EQ(Foreground->Image, Item("s1"));
  EXPECT_EQ(Foreground->Pictures, &Catalogue());
  EXPECT_EQ(Foreground->Z(), 4);
  EXPECT_EQ(Foreground->X, 0);
  EXPECT_EQ(Foreground->Y, 0);
  EXPECT_EQ(Foreground->Width, 800);
  EXPECT_EQ(Foreground->Height, 600);
  EXPECT_FALSE(Foreground->PixelExact);
  EXPECT_TRUE(Foreground->Collidable);

  for (int32_t i = 2; i < 103; ++i) {
    auto* Flake = dynamic_cast<TSnegSprite*>(Engine.ChildAt(i));
    ASSERT_NE(Flake, nullptr) << i;
    EXPECT_EQ(Flake->Image, Item("sneg"));
    EXPECT_EQ(Flake->Width, 11);
    EXPECT_EQ(Flake->Height, 12);
    EXPECT_FALSE(Flake->PixelExact);
  }
  for (int32_t i = 103; i < 144; ++i) {
    auto* Snowman = dynamic_cast<TMonoSprite*>(Engine.ChildAt(i));
    ASSERT_NE(Snowman, nullptr) << i;
    EXPECT_EQ(Snowman->Image, Item("Man"));
    EXPECT_EQ(Snowman->Width, 364);
    EXPECT_EQ(Snowman->Height, 392);
    EXPECT_TRUE(Snowman->PixelExact);
    EXPECT_FALSE(Snowman->IsHit);
    EXPECT_EQ(Snowman->Y, 600);
    EXPECT_EQ(Snowman->Z(), 0);
  }
}

// With a fixed seed every drawn value is what the generator gives in creation order:
// per flake X, Y, depth, speed; per snowman TargetY, TargetX, X.
TEST_F(Scene, RandomValuesAreDrawnInCreationOrder) {
  constexpr uint32_t Seed = 0x12345678;
  RandSeed = Seed;
  BuildScene(Engine, Catalogue());
  const uint32_t SeedAfterScene = RandSeed;

  RandSeed = Seed;
  for (int32_t i = 0; i < 101; ++i) {
    SCOPED_TRACE("flake " + std::to_string(i));
    auto* Flake = static_cast<TSnegSprite*>(Engine.ChildAt(2 + i));
    EXPECT_EQ(Flake->X, Random(800));
    EXPECT_EQ(Flake->Y, Random(600));
    EXPECT_EQ(Flake->Z(), Random(15) - 7);
    EXPECT_EQ(Flake->Speed, Random(3) + 1);
  }
  for (int32_t n = 0; n < 41; ++n) {
    SCOPED_TRACE("snowman " + std::to_string(n));
    auto* Snowman = static_cast<TMonoSprite*>(Engine.ChildAt(103 + n));
    EXPECT_EQ(Snowman->TargetY, Random(500) + 100);
    EXPECT_EQ(Snowman->TargetX, Random(5000) - 2400);
    EXPECT_EQ(Snowman->X, 800 + n * (Random(1000) - 500));
  }
  EXPECT_EQ(RandSeed, SeedAfterScene) << "nothing else draws";
  EXPECT_EQ(static_cast<TMonoSprite*>(Engine.ChildAt(103))->X, 800);
}

TEST_F(Scene, SnowballsFollowTheSceneInTheOrderThrown) {
  RandSeed = 7;
  BuildScene(Engine, Catalogue());
  AimX = 10;
  AimY = 20;
  TSnSprite* First = ThrowSnowball(Engine, Catalogue());
  AimX = 799;
  TSnSprite* Second = ThrowSnowball(Engine, Catalogue());
  EXPECT_EQ(Engine.ChildAt(144), First);
  EXPECT_EQ(Engine.ChildAt(145), Second);
  EXPECT_EQ(First->X, 35);
  EXPECT_EQ(First->Y, 45);
  EXPECT_EQ(Second->X, 824);
  EXPECT_EQ(Second->Pictures, &Catalogue());
  // Drawn over everything else of the scene.
  EXPECT_EQ(Engine.DrawOrder().back(), First);
}

TEST_F(Scene, MissingPictureStopsTheBuildWithTheCatalogueError) {
  TPictureCollection Empty;
  try {
    BuildScene(Engine, Empty);
    FAIL() << "no error";
  } catch (const EPictureCollectionError& E) {
    EXPECT_EQ(E.Message, "Image 'background' not found");
  }
}

}  // namespace
