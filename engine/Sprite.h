// The sprite tree: every object of the scene is a TSprite, and all of them hang below one
// root, the TSpriteEngine. Each frame the tree is moved (MoveTree), the sprites killed
// during the moves are freed (SweepDead), and the tree is drawn siblings in ascending Z
// (DrawSprites). A sprite may test itself against the whole tree (CheckCollisions).
//
// Ownership: the tree owns its sprites. A sprite enters a tree only through
//   auto* Ball = TSprite::Create<TSnSprite>(Engine);   // Engine or any sprite of the tree
// which makes the sprite, hangs it under the parent and hands back a pointer that stays
// valid until the sprite is freed. The game never frees a sprite itself: it calls Kill(),
// and the next SweepDead() frees it (a sprite also goes with its parent and with the
// engine). A sprite made without a parent (std::make_unique<TImageSprite>(), or on the
// stack) belongs to no engine and is owned by whoever made it.
//
// Hooks a subclass overrides: OnCollide, OnDraw, OnMove, GetBounds, HitTest. They may kill
// sprites, change Z and create sprites, but must never destroy one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/Geometry.h"
#include "platform/base/Exception.h"
#include "platform/base/Rect.h"
#include "platform/pixels/Surface.h"

class TSpriteEngine;

// Errors of the sprite tree: a child asked for by an index the tree does not have.
class ESpriteError : public Exception {
  using Exception::Exception;
};

class TSprite {
 public:
  // A sprite in no tree. Sprites of a tree are made with Create.
  TSprite();
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  // Makes a T, hangs it under Parent (appended to its children, placed in its depth order
  // with Z = 0) and returns it; Parent's tree owns it from then on. Parent must be given.
  template <class T>
  static T* Create(TSprite* Parent) {
    static_assert(std::is_base_of_v<TSprite, T> && !std::is_base_of_v<TSpriteEngine, T>);
    RequireParent(Parent);
    auto owned = std::make_unique<T>();
    T* result = owned.get();
    Parent->AttachChild(std::move(owned));
    return result;
  }

  // Position relative to the parent, in display pixels.
  double X = 0;
  double Y = 0;
  // Size of the sprite's bounds.
  int32_t Width = 0;
  int32_t Height = 0;
  bool Collidable = true;  // takes part in collision walks, with its subtree
  bool Movable = true;     // receives OnMove, with its subtree
  bool Visible = true;     // is drawn, with its subtree

 private:
  // The tree's own fields that a collision walk reads stand here, right after the public ones
  // it reads, so that one visit touches as few cache lines as it can.
  bool FIsDead = false;
  int32_t FZ = 0;
  TSprite* FParent = nullptr;
  std::vector<std::unique_ptr<TSprite>> FChildren;
  TSpriteEngine* FEngine = nullptr;
  std::vector<TSprite*> FDrawOrder;

 public:
  // The root of the sprite's tree; none for the engine and for a sprite made without parent.
  TSpriteEngine* Engine() const { return FEngine; }
  TSprite* Parent() const { return FParent; }
  bool IsDead() const { return FIsDead; }

  // Depth among siblings: a larger Z is drawn later, on top. Among equal Z the sprite placed
  // last stands first and is drawn beneath. SetZ to the current value keeps the place.
  int32_t Z() const { return FZ; }
  void SetZ(int32_t Value);

  // Children in creation order. ChildAt raises ESpriteError outside 0 .. ChildCount() - 1.
  int32_t ChildCount() const { return static_cast<int32_t>(FChildren.size()); }
  TSprite* ChildAt(int32_t Index) const;
  // The same children sorted by ascending Z, as they are drawn.
  std::span<TSprite* const> DrawOrder() const { return FDrawOrder; }

  // Position on the display: the sum of the positions up to the root.
  double AbsoluteX() const { return FParent == nullptr ? X : FParent->AbsoluteX() + X; }
  double AbsoluteY() const { return FParent == nullptr ? Y : FParent->AbsoluteY() + Y; }

  // Marks the sprite for freeing at the engine's next SweepDead. Until then it stays in the
  // tree and is still moved, drawn and hit. No effect on a sprite without engine or twice.
  void Kill();

  // Tests this sprite against the whole tree and calls OnCollide for every hit; returns the
  // number of hits (0, and nothing happens, when dead, not collidable or in no engine).
  int32_t CheckCollisions();

  // The moving and drawing walks. Each of them, and the collision walk of CheckCollisions,
  // takes a list's count once per level and visits by index, so sprites made during a walk
  // in a list already under way are not reached by that walk.
  void MoveTree(int32_t Step);
  void DrawTree();

  // Hooks, in slot order.
  // A hit during this sprite's CheckCollisions; Stop keeps the walk out of Other's children.
  virtual void OnCollide(TSprite* Other, bool& Stop);
  // Draw on Engine()->TargetSurface().
  virtual void OnDraw();
  virtual void OnMove(int32_t Step);
  // Absolute position truncated toward zero, Width x Height.
  virtual TRect GetBounds() const;
  // Asked only once the bounds overlap; the checker is asked first, then Other.
  virtual bool HitTest(TSprite* Other);

 protected:
  // AbsoluteX and AbsoluteY. Nearly every sprite hangs right under the root, and its sums
  // take no recursion; the sums and their order are those of AbsoluteX and AbsoluteY.
  void AbsolutePosition(double& AbsX, double& AbsY) const {
    if (FParent != nullptr && FParent->FParent == nullptr) {
      AbsX = FParent->X + X;
      AbsY = FParent->Y + Y;
    } else {
      AbsX = AbsoluteX();
      AbsY = AbsoluteY();
    }
  }

  // Frees all children, the last created first.
  void FreeChildren();

 private:
  friend class TSpriteEngine;

  static void RequireParent(const TSprite* Parent);
  void AttachChild(std::unique_ptr<TSprite> Child);
  // Takes Child out of this sprite's lists and hands over its ownership.
  std::unique_ptr<TSprite> DetachChild(TSprite* Child);
  void InsertByDepth(TSprite* Child);
  // One sprite's part of a collision walk: unless it is not collidable, the sprite itself
  // and then its children. Every sprite below the root belongs to Engine, the root's engine,
  // so no sprite's own engine needs reading.
  void CollisionVisit(TSpriteEngine& Engine);
  // CollisionVisit for the children present when called, in creation order.
  void CollisionVisitChildren(TSpriteEngine& Engine);
  // The part of CollisionVisit for the sprite itself.
  void TestAgainstChecker(TSpriteEngine& Engine);
  // Frees Child's subtree, takes it out of the tree and frees it.
  static void Destroy(TSprite* Child);
};

// The root of a sprite tree: owns the tree, the list of killed sprites and the surface the
// tree is drawn on. Its own X and Y (normally 0) take part in every absolute position.
class TSpriteEngine : public TSprite {
 public:
  TSpriteEngine();
  ~TSpriteEngine() override;

  // Sprites in the tree, the engine not counted.
  int32_t SpriteCount() const { return FSpriteCount; }
  // Hits found by the current (or last) CheckCollisions, and that walk's other state.
  int32_t HitCount() const { return FHitCount; }
  bool CollisionStop() const { return FCollisionStop; }
  TRect CheckerRect() const { return FCheckerRect; }
  TSprite* Checker() const { return FChecker; }
  // Killed sprites not yet freed, in order of killing.
  std::span<TSprite* const> KillList() const { return FKillList; }
  // Sprites whose OnDraw ran in the last DrawSprites.
  int32_t DrawnCount() const { return FDrawnCount; }

  TSurface* TargetSurface() const { return FTargetSurface; }
  // (0, 0, width, height) of the last surface set; all zero before the first one. Width and
  // Height of the engine hold the same size.
  TRect TargetRect() const { return FTargetRect; }
  // Surface or none; none keeps the last TargetRect.
  void SetTargetSurface(TSurface* Surface);

  // Frees the killed sprites, the most recently killed first.
  void SweepDead();
  // Draws the tree (the engine itself draws nothing) and counts the sprites drawn.
  void DrawSprites();

 private:
  friend class TSprite;

  int32_t FSpriteCount = 0;
  int32_t FHitCount = 0;
  bool FCollisionStop = false;
  TRect FCheckerRect;
  TSprite* FChecker = nullptr;
  std::vector<TSprite*> FKillList;
  int32_t FDrawnCount = 0;
  TSurface* FTargetSurface = nullptr;
  TRect FTargetRect;
};
