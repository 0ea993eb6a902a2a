// The sprite tree: creation, depth order, bounds, the three walks, killing and freeing.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Sprite.h"
#include "platform/pixels/Surface.h"

namespace {

// A sprite that writes what happens to it into a shared log and can be given behaviour.
class TProbe : public TSprite {
 public:
  std::string Name;
  // The destructor tolerates a null log, but the hooks below dereference it unchecked, so a probe
  // needs its log before any walk reaches it. The log must also outlive the probe, which writes
  // one last line on its way out.
  std::vector<std::string>* Log = nullptr;
  std::function<void(TProbe&)> Moved;
  // The bool is the walk's own stop flag, passed through by reference, so a test can raise it from
  // here.
  std::function<void(TProbe&, TSprite*, bool&)> Collided;
  bool Answer = true;  // what HitTest says

  // This body runs before the base destructor. When a probe is deleted directly, its own line
  // therefore precedes the lines of children that the base class frees.
  ~TProbe() override {
    if (Log != nullptr) Log->push_back("free " + Name);
  }
  void OnMove(int32_t Step) override {
    Log->push_back("move " + Name + " " + std::to_string(Step));
    // The hook runs after the line is logged, so whatever it creates or triggers shows up later in
    // the log.
    if (Moved) Moved(*this);
  }
  void OnDraw() override { Log->push_back("draw " + Name); }
  // The line names the other sprite and not the one called. The cast holds because the tests hang
  // only probes in their trees; the same goes for HitTest and the name helpers.
  void OnCollide(TSprite* Other, bool& Stop) override {
    Log->push_back("hit " + static_cast<TProbe*>(Other)->Name);
    if (Collided) Collided(*this, Other, Stop);
  }
  // Logged as asked/other, so the log shows which side was asked first. The answer is fixed by the
  // test and does not look at positions.
  bool HitTest(TSprite* Other) override {
    Log->push_back("test " + Name + "/" + static_cast<TProbe*>(Other)->Name);
    return Answer;
  }
};

std::string Names(std::span<TSprite* const> Sprites) {
  std::string out;
  for (TSprite* s : Sprites) out += static_cast<TProbe*>(s)->Name;
  return out;
}

// Reads through ChildAt, which follows creation order, while DrawOrder follows depth. The loop
// bound matters: ChildAt throws on an empty list.
std::string ChildNames(const TSprite& Parent) {
  std::string out;
  for (int32_t i = 0; i < Parent.ChildCount(); ++i) out += static_cast<TProbe*>(Parent.ChildAt(i))->Name;
  return out;
}

class SpriteTree : public ::testing::Test {
 protected:
  SpriteTree() : Surface(800, 600) { Engine.SetTargetSurface(&Surface); }

  // The tree owns the result, so tests keep the plain pointer and do not delete it; after a sweep
  // or the engine's end it dangles. X and Y are relative to the parent, and Z keeps its default.
  TProbe* Make(TSprite* Parent, const std::string& Name, double X = 0, double Y = 0, int32_t W = 10,
               int32_t H = 10) {
    auto* p = TSprite::Create<TProbe>(Parent);
    p->Name = Name;
    p->Log = &Log;
    p->X = X;
    p->Y = Y;
    p->Width = W;
    p->Height = H;
    return p;
  }
  // Empties the log as it hands it over, so each expectation sees only what happened since the
  // last call.
  std::vector<std::string> Take() { return std::exchange(Log, {}); }

  // Declared before the engine so that the sprites can still log while the engine frees them.
  std::vector<std::string> Log;
  // The engine is given this surface's address. Members are destroyed in reverse order, so
  // standing before the engine keeps the surface alive until the engine is gone.
  TSurface Surface;
  TSpriteEngine Engine;
};

using Lines = std::vector<std::string>;

// ---- creation and depth order ----

TEST_F(SpriteTree, CreationHangsTheSpriteUnderItsParentAndCountsIt) {
  TProbe* a = Make(&Engine, "a");
  TProbe* b = Make(a, "b");
  TProbe* c = Make(b, "c");
  EXPECT_EQ(Engine.SpriteCount(), 3);
  for (TProbe* p : {a, b, c}) {
    EXPECT_EQ(p->Engine(), &Engine);
    EXPECT_TRUE(p->Collidable && p->Movable && p->Visible);
  }
  EXPECT_EQ(c->Parent(), b);
  // The engine is the root of the tree: it has no engine of its own and is not part of its sprite
  // count.
  EXPECT_EQ(Engine.Engine(), nullptr);
  EXPECT_EQ(c->ChildCount(), 0);
  EXPECT_TRUE(c->DrawOrder().empty());
  EXPECT_THROW(TSprite::Create<TProbe>(nullptr), std::invalid_argument);
}

TEST_F(SpriteTree, ASpriteWithoutParentBelongsToNoEngine) {
  TProbe loose;
  loose.Log = &Log;
  loose.Width = loose.Height = 1000;
  // With no engine there is no kill list to join, so the call leaves the sprite alive.
  loose.Kill();
  EXPECT_FALSE(loose.IsDead());
  EXPECT_EQ(loose.CheckCollisions(), 0);
  EXPECT_EQ(loose.Engine(), nullptr);
  // Its own children are freed with it and counted nowhere.
  auto owned = std::make_unique<TProbe>();
  owned->Name = "o";
  owned->Log = &Log;
  Make(owned.get(), "k");
  EXPECT_EQ(owned->ChildCount(), 1);
  EXPECT_EQ(Engine.SpriteCount(), 0);
  owned.reset();
  // The parent's line comes first here because its destructor body logs before the base class
  // frees the child. A sweep gives the opposite order.
  EXPECT_EQ(Take(), (Lines{"free o", "free k"}));
}

struct DepthCase {
  const char* Title;
  std::vector<std::pair<char, int32_t>> Steps;  // lower case: create with SetZ; upper: SetZ on it
  const char* Order;
};

// GoogleTest finds this by argument-dependent lookup and prints the title in place of the raw
// bytes of the struct.
void PrintTo(const DepthCase& Case, std::ostream* Out) { *Out << Case.Title; }

class DepthOrder : public SpriteTree, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthOrder, FollowsZAndPlacesNewcomersFirstAmongEquals) {
  SCOPED_TRACE(GetParam().Title);
  std::map<char, TProbe*> sprites;
  std::string created;
  for (auto [name, z] : GetParam().Steps) {
    if (std::islower(name)) {
      sprites[name] = Make(&Engine, std::string(1, name));
      created += name;
    }
    // Runs for both kinds of step: a lower-case one has just created its sprite, an upper-case one
    // is folded to find the sprite made earlier. 'C' with 1 thus moves the existing c to depth 1.
    sprites[static_cast<char>(std::tolower(name))]->SetZ(z);
  }
  EXPECT_EQ(Names(Engine.DrawOrder()), GetParam().Order);
  EXPECT_EQ(ChildNames(Engine), created);  // creation order is never touched
}

// In the away-and-back case, three equals stand as cba; a at 3 goes last, and a back at 0 enters
// before its equals, giving acb. Tests are named by index because the titles hold spaces and
// colons, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DepthOrder,
    ::testing::Values(DepthCase{"equal Z: the later one first", {{'a', 0}, {'b', 0}, {'c', 0}}, "cba"},
                      DepthCase{"ascending Z", {{'a', 5}, {'b', -1}, {'c', 2}}, "bca"},
                      DepthCase{"SetZ to the current value keeps the place",
                                {{'a', 0}, {'b', 0}, {'c', 0}, {'B', 0}},
                                "cba"},
                      DepthCase{"SetZ to a value siblings have goes before them",
                                {{'a', 1}, {'b', 1}, {'c', 2}, {'C', 1}},
                                "cba"},
                      DepthCase{"SetZ away and back puts it first among equals",
                                {{'a', 0}, {'b', 0}, {'c', 0}, {'A', 3}, {'A', 0}},
                                "acb"},
                      DepthCase{"bisection over a longer list",
                                {{'a', 1}, {'b', 3}, {'c', 5}, {'d', 7}, {'e', 4}, {'f', 9}, {'g', -2}},
                                "gabecdf"}),
    [](const auto& info) { return std::to_string(info.index); });

// ---- bounds ----

TEST_F(SpriteTree, BoundsTruncateTheAbsolutePositionTowardZero) {
  struct Case {
    double ParentX, ChildX, ChildY;
    TRect Bounds;
  } cases[] = {
      {100, 10, 0, {110, 0, 120, 10}},
      {0, -0.5, -0.5, {0, 0, 10, 10}},
      {0, -1.5, 2.9, {-1, 2, 9, 12}},
      {0.6, 0.6, 0, {1, 0, 11, 10}},  // the sum is truncated, not each term
  };
  for (const Case& c : cases) {
    TProbe* parent = Make(&Engine, "p", c.ParentX);
    TProbe* child = Make(parent, "c", c.ChildX, c.ChildY);
    // Truncation differs from rounding down below zero: -0.5 gives 0 and not -1, and -1.5 gives
    // -1. The size is added afterwards, so 2.9 with height 10 spans 2 to 12.
    EXPECT_EQ(child->GetBounds(), c.Bounds) << c.ParentX << " + " << c.ChildX;
  }
  // The engine's own position takes part in every sum.
  Engine.X = 5;
  TProbe* p = Make(&Engine, "e", 1);
  EXPECT_DOUBLE_EQ(p->AbsoluteX(), 6);
  EXPECT_EQ(p->GetBounds().Left, 6);
}

// ---- moving ----

TEST_F(SpriteTree, MoveIsDepthFirstInCreationOrderAndPrunedByMovable) {
  TProbe* a = Make(&Engine, "a");
  Make(a, "a1");
  TProbe* b = Make(&Engine, "b");
  Make(b, "b1");
  TProbe* c = Make(&Engine, "c");
  c->SetZ(-5);  // depth plays no part in moving
  // Skips b together with its child b1, although b1 itself is still movable.
  b->Movable = false;
  Engine.MoveTree(7);
  EXPECT_EQ(Take(), (Lines{"move a 7", "move a1 7", "move c 7"}));

  Engine.Movable = false;
  Engine.MoveTree(1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(SpriteTree, MoveTakesEachCountOnce) {
  TProbe* a = Make(&Engine, "a");
  Make(&Engine, "b");
  // A sibling made during the walk of the engine's children waits for the next walk; a
  // child made by its parent's own OnMove is moved at once, since the count is taken after.
  a->Moved = [this](TProbe& Self) {
    // The two conditions let each sprite be made once. In the first walk a makes both; in the
    // second the engine has three children and a has one, so nothing is added and late gets its
    // turn.
    if (Engine.ChildCount() == 2) Make(&Engine, "late");
    if (Self.ChildCount() == 0) Make(&Self, "kid");
  };
  Engine.MoveTree(0);
  EXPECT_EQ(Take(), (Lines{"move a 0", "move kid 0", "move b 0"}));
  Engine.MoveTree(0);
  EXPECT_EQ(Take(), (Lines{"move a 0", "move kid 0", "move b 0", "move late 0"}));
}

// ---- drawing ----

TEST_F(SpriteTree, DrawIsInDepthOrderParentsBeneathChildren) {
  TProbe* a = Make(&Engine, "a");
  a->SetZ(10);
  TProbe* a1 = Make(a, "a1");
  // Z ranks siblings only. Even at -10, a1 is drawn after its parent a, which stands at 10.
  a1->SetZ(-10);
  Make(&Engine, "b");
  TProbe* hidden = Make(&Engine, "h");
  Make(hidden, "h1");
  hidden->Visible = false;
  Engine.DrawSprites();
  EXPECT_EQ(Take(), (Lines{"draw b", "draw a", "draw a1"}));
  EXPECT_EQ(Engine.DrawnCount(), 3);

  Engine.Visible = false;
  Engine.DrawSprites();
  EXPECT_TRUE(Log.empty());
  // The count is taken afresh on each call, so a hidden engine reports 0 and not the 3 of the draw
  // before.
  EXPECT_EQ(Engine.DrawnCount(), 0);
}

TEST_F(SpriteTree, DrawSkipsSpritesOffTheSurfaceButStillWalksTheirChildren) {
  // Its bounds run from -100 to -90, off the surface, while the child's run from 50 to 60, because
  // its 150 is relative to the parent.
  TProbe* off = Make(&Engine, "off", -100, 0);
  Make(off, "on", 150, 0);
  Make(&Engine, "z0", 0, 300, 0, 0);      // zero size on the left edge
  Make(&Engine, "z800", 800, 300, 0, 0);  // zero size on the right edge
  Make(&Engine, "z1", 1, 300, 0, 0);
  Engine.DrawSprites();
  // Equal depths put later sprites first, so z1 comes before the subtree of off. A zero-sized
  // sprite counts as on the surface only strictly inside it: x = 1 passes, 0 and 800 do not.
  EXPECT_EQ(Take(), (Lines{"draw z1", "draw on"}));
  EXPECT_EQ(Engine.DrawnCount(), 2);
}

TEST_F(SpriteTree, NothingIsDrawnBeforeTheFirstSurfaceAndTheLastRectStays) {
  TSpriteEngine fresh;
  auto* p = TSprite::Create<TProbe>(&fresh);
  p->Log = &Log;
  p->Width = p->Height = 10;
  fresh.DrawSprites();
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(fresh.TargetRect(), TRect{});

  TSurface small(40, 30);
  fresh.SetTargetSurface(&small);
  EXPECT_EQ(fresh.TargetRect(), (TRect{0, 0, 40, 30}));
  EXPECT_EQ(fresh.Width, 40);
  EXPECT_EQ(fresh.Height, 30);
  // Detaching clears the pointer but leaves the rectangle and the size from the last surface.
  fresh.SetTargetSurface(nullptr);
  EXPECT_EQ(fresh.TargetSurface(), nullptr);
  EXPECT_EQ(fresh.TargetRect(), (TRect{0, 0, 40, 30}));
  EXPECT_EQ(fresh.Width, 40);
}

// ---- collisions ----

TEST_F(SpriteTree, ACheckerThatKillsItselfStillHitsEveryLaterSibling) {
  // A single point at (50, 50). m1 spans 41 to 51, m2 45 to 55 and m3 49 to 51 on both axes, so
  // all three lie strictly around it.
  TProbe* ball = Make(&Engine, "ball", 50, 50, 0, 0);
  ball->Answer = true;
  Make(&Engine, "m1", 41, 41);
  TProbe* m2 = Make(&Engine, "m2", 45, 45);
  Make(m2, "m2kid", 0, 0);  // overlaps too, but the raised stop keeps the walk out of m2
  Make(&Engine, "far", 300, 300);
  Make(&Engine, "m3", 49, 49, 2, 2);
  // The callback leaves the stop parameter alone; killing the checker is what raises the flag
  // checked below. The checker is already dead after m1, yet the walk goes on to m2 and m3.
  ball->Collided = [](TProbe& Self, TSprite*, bool&) { Self.Kill(); };
  const int32_t hits = ball->CheckCollisions();
  Lines hitsSeen;
  for (const std::string& line : Take()) {
    if (line.starts_with("hit")) hitsSeen.push_back(line);
  }
  EXPECT_EQ(hitsSeen, (Lines{"hit m1", "hit m2", "hit m3"}));
  EXPECT_EQ(hits, 3);
  EXPECT_EQ(Engine.HitCount(), 3);
  EXPECT_TRUE(Engine.CollisionStop());
  EXPECT_EQ(Engine.Checker(), ball);
  EXPECT_EQ(Engine.CheckerRect(), (TRect{50, 50, 50, 50}));
}

TEST_F(SpriteTree, CollisionWalkTestsInOrderAndPrunesOnlyWhatItShould) {
  TProbe* ball = Make(&Engine, "ball", 0, 0, 100, 100);
  Make(ball, "own");  // the checker's children are visited like any sprite
  TProbe* wall = Make(&Engine, "wall", 10, 10);
  wall->Collidable = false;
  Make(wall, "behind", 0, 0);  // child of a non-collidable sprite: never reached
  TProbe* miss = Make(&Engine, "miss");
  miss->Answer = false;  // fails its own test, its children are still visited
  Make(miss, "under");
  TProbe* dead = Make(&Engine, "dead");
  dead->Kill();  // killed but not swept: still hit

  // The hits are own, under and dead. For each pair the checker is asked first and then the other
  // sprite, and both must agree, which is why miss is tested twice but not hit.
  EXPECT_EQ(ball->CheckCollisions(), 3);
  EXPECT_EQ(Take(), (Lines{"test ball/own", "test own/ball", "hit own",  //
                           "test ball/miss", "test miss/ball",           //
                           "test ball/under", "test under/ball", "hit under", "test ball/dead",
                           "test dead/ball", "hit dead"}));
}

TEST_F(SpriteTree, StopKeepsTheWalkOutOfTheHitSpritesChildrenOnly) {
  TProbe* ball = Make(&Engine, "ball");
  TProbe* a = Make(&Engine, "a");
  Make(a, "a1");
  TProbe* b = Make(&Engine, "b");
  Make(b, "b1");
  ball->Collided = [](TProbe&, TSprite* Other, bool& Stop) {
    if (static_cast<TProbe*>(Other)->Name == "a") Stop = true;
  };
  ball->CheckCollisions();
  Lines hitsSeen;
  for (const std::string& line : Take()) {
    if (line.starts_with("hit")) hitsSeen.push_back(line);
  }
  // b is still tested after the stop; the flag then stays up, so b's child is skipped too.
  EXPECT_EQ(hitsSeen, (Lines{"hit a", "hit b"}));
}

TEST_F(SpriteTree, CheckCollisionsDoesNothingForDeadOrNonCollidableCheckers) {
  TProbe* ball = Make(&Engine, "ball");
  Make(&Engine, "target");
  EXPECT_EQ(ball->CheckCollisions(), 1);
  Take();
  TProbe* other = Make(&Engine, "other");
  other->Collidable = false;
  EXPECT_EQ(other->CheckCollisions(), 0);
  ball->Kill();
  EXPECT_EQ(ball->CheckCollisions(), 0);
  // An empty log shows that not even a hit test was asked: both calls returned before walking.
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(Engine.HitCount(), 1);  // the last real walk's values stay
  EXPECT_EQ(Engine.Checker(), ball);
}

TEST_F(SpriteTree, AZeroSizedCheckerFindsOnlySpritesStrictlyAroundIt) {
  TProbe* ball = Make(&Engine, "ball", 20, 20, 0, 0);
  Make(&Engine, "edge", 20, 0, 10, 40);    // left edge at the point
  Make(&Engine, "right", 10, 10, 10, 10);  // right edge at the point
  Make(&Engine, "around", 19, 19, 2, 2);
  EXPECT_EQ(ball->CheckCollisions(), 1);
  // The sprite around the point was created last and the walk follows creation order, so its hit
  // is the last line.
  EXPECT_EQ(Log.back(), "hit around");
}

// ---- children by index ----

TEST_F(SpriteTree, ChildAtRaisesWithTheListsMessages) {
  TProbe* a = Make(&Engine, "a");
  // Catches only the sprite error, so an exception of another type escapes and fails the test.
  auto message = [](auto&& Call) {
    try {
      Call();
    } catch (const ESpriteError& e) {
      return e.Message;
    }
    return std::string("no error");
  };
  // The wording depends on whether the list is empty, not on the index: the same negative index
  // gives the other message once there is a child.
  EXPECT_EQ(message([&] { a->ChildAt(0); }), "Index of the list exceeds the range. (0)");
  EXPECT_EQ(message([&] { a->ChildAt(-3); }), "Index of the list exceeds the range. (-3)");
  TProbe* kid = Make(a, "kid");
  EXPECT_EQ(a->ChildAt(0), kid);
  EXPECT_EQ(message([&] { a->ChildAt(1); }), "List index out of bounds (1)");
  EXPECT_EQ(message([&] { a->ChildAt(-1); }), "List index out of bounds (-1)");
  kid->Kill();
  // Killing alone leaves the child in place; the sweep takes it out of both the creation list and
  // the draw order.
  Engine.SweepDead();
  EXPECT_EQ(a->ChildCount(), 0);
  EXPECT_TRUE(a->DrawOrder().empty());
  EXPECT_EQ(message([&] { a->ChildAt(0); }), "Index of the list exceeds the range. (0)");
}

// ---- killing, sweeping, freeing ----

TEST_F(SpriteTree, KillingTwiceListsOnce) {
  TProbe* a = Make(&Engine, "a");
  a->Kill();
  a->Kill();
  EXPECT_TRUE(a->IsDead());
  EXPECT_EQ(Engine.KillList().size(), 1u);
  // The engine cannot be killed; the call has no effect on it.
  Engine.Kill();
  EXPECT_FALSE(Engine.IsDead());
  // Killed sprites are still moved and drawn until the sweep.
  Engine.MoveTree(0);
  Engine.DrawSprites();
  EXPECT_EQ(Take(), (Lines{"move a 0", "draw a"}));
  Engine.SweepDead();
  EXPECT_EQ(Take(), (Lines{"free a"}));
  EXPECT_EQ(Engine.SpriteCount(), 0);
  EXPECT_TRUE(Engine.KillList().empty());
}

TEST_F(SpriteTree, SweepFreesTheLastKilledFirstAndEachSpriteOnce) {
  struct Case {
    const char* Kills;
    Lines Freed;
  } cases[] = {
      {"abc", {"free c", "free b", "free a"}},
      {"pk", {"free kid", "free kid2", "free p"}},
      // The parent goes first, its children last created first; the killed child leaves the
      // list with it and is not freed again.
      {"kp", {"free kid2", "free kid", "free p"}},
  };
  for (const Case& c : cases) {
    std::map<char, TProbe*> sprites{
        {'a', Make(&Engine, "a")}, {'b', Make(&Engine, "b")}, {'c', Make(&Engine, "c")}};
    sprites['p'] = Make(&Engine, "p");
    sprites['k'] = Make(sprites['p'], "kid");
    Make(sprites['p'], "kid2");
    // The letters are killed from left to right and the sweep starts from the last. In "pk" the
    // kid goes first, then p takes the remaining kid2 with it.
    for (const char* k = c.Kills; *k; ++k) sprites[*k]->Kill();
    Engine.SweepDead();
    EXPECT_EQ(Take(), c.Freed) << c.Kills;
    EXPECT_TRUE(Engine.KillList().empty());
    // Six probes are made per case: a, b, c, p and the two kids.
    EXPECT_EQ(Engine.SpriteCount(), 6 - static_cast<int32_t>(c.Freed.size())) << c.Kills;
    // Clear the tree for the next case.
    for (int32_t i = 0; i < Engine.ChildCount(); ++i) Engine.ChildAt(i)->Kill();
    Engine.SweepDead();
    Take();
    EXPECT_EQ(Engine.SpriteCount(), 0);
  }
}

TEST_F(SpriteTree, SpriteCountFollowsTheTree) {
  TProbe* first = Make(&Engine, "1");
  for (const char* n : {"2", "3", "4", "5"}) Make(&Engine, n);
  Make(first, "1a");
  EXPECT_EQ(Engine.SpriteCount(), 6);
  first->Kill();
  Engine.SweepDead();
  // Two fewer, because the child 1a goes with its parent.
  EXPECT_EQ(Engine.SpriteCount(), 4);
  EXPECT_EQ(ChildNames(Engine), "2345");
  EXPECT_EQ(Names(Engine.DrawOrder()), "5432");
}

TEST_F(SpriteTree, TheEngineFreesItsWholeTreeLastCreatedFirst) {
  // Declared outside the block so that it outlives the engine, whose destructor is what writes the
  // lines.
  std::vector<std::string> log;
  {
    TSpriteEngine engine;
    auto make = [&](TSprite* Parent, const char* Name) {
      auto* p = TSprite::Create<TProbe>(Parent);
      p->Name = Name;
      p->Log = &log;
      return p;
    };
    TProbe* a = make(&engine, "a");
    make(a, "a1");
    // This one and b are killed but not swept, so they are on the kill list when the engine goes.
    // Each must still be freed exactly once, in its ordinary place in the order.
    make(a, "a2")->Kill();
    make(&engine, "b")->Kill();
  }
  EXPECT_EQ(log, (Lines{"free b", "free a2", "free a1", "free a"}));
}

}  // namespace
