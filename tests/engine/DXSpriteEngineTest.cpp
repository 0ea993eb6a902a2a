// The sprite-engine component follows the display it is bound to.
#include <gtest/gtest.h>

#include <memory>

#include "engine/DXSpriteEngine.h"
#include "platform/desktop/Display.h"
#include "platform/headless/HeadlessSystem.h"

namespace {

// Counts the calls it gets, so a test can tell whether the engine reached the sprite; the step
// passed to OnMove is ignored.
class TCounter : public TSprite {
 public:
  int32_t Draws = 0;
  int32_t Moves = 0;
  void OnDraw() override { ++Draws; }
  void OnMove(int32_t) override { ++Moves; }
};

// The order of the members matters: Display is built on System, and destruction runs backwards, so
// Component goes before the display it may be bound to.
class DXSpriteEngineBinding : public ::testing::Test {
 protected:
  DXSpriteEngineBinding() : Display(System) {
    Sprite = TSprite::Create<TCounter>(Component.Engine());
    Sprite->Width = Sprite->Height = 10;
  }
  TSpriteEngine& Engine() { return *Component.Engine(); }

  THeadlessSystem System;
  TDXDraw Display;
  TDXSpriteEngine Component;
  // Owned by the engine's sprite tree; not to be used once the sprite has been swept.
  TCounter* Sprite;
};

TEST_F(DXSpriteEngineBinding, DrawsOnlyWhileTheDisplayIsInitialised) {
  // Bound before the display has a surface: the engine has no target until Initialize, and drawing
  // reaches no sprite.
  Component.SetDXDraw(&Display);
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  Component.DrawSprites();
  EXPECT_EQ(Sprite->Draws, 0);

  Display.Initialize();
  ASSERT_NE(Display.Surface(), nullptr);
  EXPECT_EQ(Engine().TargetSurface(), Display.Surface());
  const TRect whole{0, 0, Display.Surface()->Width(), Display.Surface()->Height()};
  EXPECT_EQ(Engine().TargetRect(), whole);
  Component.DrawSprites();
  EXPECT_EQ(Sprite->Draws, 1);
  EXPECT_EQ(Engine().DrawnCount(), 1);

  Display.Finalize();
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  // The target rectangle outlives the surface: it keeps the last size while the surface pointer is
  // null.
  EXPECT_EQ(Engine().TargetRect(), whole);
  Component.DrawSprites();
  EXPECT_EQ(Sprite->Draws, 1);

  // Moving and sweeping do not depend on the display.
  Component.MoveSprites(1);
  EXPECT_EQ(Sprite->Moves, 1);
  Sprite->Kill();
  Component.SweepDead();
  EXPECT_EQ(Engine().SpriteCount(), 0);
}

TEST_F(DXSpriteEngineBinding, BindingToAnInitialisedDisplayTakesItsSurfaceAtOnce) {
  Display.Initialize();
  Component.SetDXDraw(&Display);
  EXPECT_EQ(Component.DXDraw(), &Display);
  EXPECT_EQ(Engine().TargetSurface(), Display.Surface());

  Component.SetDXDraw(nullptr);
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  Component.DrawSprites();
  EXPECT_EQ(Sprite->Draws, 0);
  // An unbound component hears nothing more from the display.
  Display.Finalize();
  Display.Initialize();
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
}

TEST_F(DXSpriteEngineBinding, ADisplayGoingAwayIsForgotten) {
  // A display of the test's own, because the fixture's lives until the test ends and this one must
  // be destroyed while still bound.
  THeadlessSystem system;
  auto display = std::make_unique<TDXDraw>(system);
  display->Initialize();
  Component.SetDXDraw(display.get());
  display.reset();
  EXPECT_EQ(Component.DXDraw(), nullptr);
  EXPECT_EQ(Engine().TargetSurface(), nullptr);
  Component.DrawSprites();
  EXPECT_EQ(Sprite->Draws, 0);
}

class TFreeFlag : public TSprite {
 public:
  // Must be set before the sprite is destroyed, because the destructor writes through it.
  bool* Freed = nullptr;
  ~TFreeFlag() override { *Freed = true; }
};

TEST(DXSpriteEngine, AComponentGoingAwayFreesItsTreeAndLeavesTheDisplay) {
  THeadlessSystem system;
  TDXDraw display(system);
  bool freed = false;
  {
    // The inner scope ends the component while the display is still alive and initialised, with
    // the component bound to it.
    TDXSpriteEngine component;
    component.SetDXDraw(&display);
    display.Initialize();
    TSprite::Create<TFreeFlag>(component.Engine())->Freed = &freed;
  }
  EXPECT_TRUE(freed);
  // The display goes on serving its other listeners; a freed component still registered
  // would be called here (the sanitizer build reports it).
  TDXSpriteEngine other;
  other.SetDXDraw(&display);
  display.Finalize();
  display.Initialize();
  EXPECT_EQ(other.Engine()->TargetSurface(), display.Surface());
}

}  // namespace
