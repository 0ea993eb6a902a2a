// The actors on their own: a root with the real pictures, the actors placed by hand, and
// frames run as the form runs them (every sprite moves once, then the killed ones go).
#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "engine/Sprite.h"
#include "game/Actors.h"
#include "game/GameState.h"
#include "game/Random.h"
#include "game/Scene.h"
#include "platform/Exception.h"
#include "platform/Picture.h"

namespace {

// The twenty pictures with their surfaces, decoded once: the tests only read them.
TPictureCollection& Catalogue() {
  static TPictureCollection Items;
  static const bool Ready = [] {
    LoadCatalogue(Items);
    Items.Initialize();
    return true;
  }();
  (void)Ready;
  return Items;
}

// Whether pixel (x, y) of the picture is solid for the hit test, i.e. not its key on the
// 16-bit display. The tests below use it to show that the art has what they rely on.
bool Solid(std::string_view Name, int32_t x, int32_t y) {
  const TPictureCollectionItem& Item = Catalogue().FindImage(Name);
  return RGBTo565(Item.Picture.At(x, y)) != RGBTo565(Item.TransparentColor);
}

// Counts every collision check that reaches it: it covers the whole display, lets the
// checker's own test pass (it is no picture sprite) and then answers "no hit" itself.
class TCheckCounter : public TSprite {
 public:
  int32_t Checks = 0;
  bool HitTest(TSprite* /*Other*/) override {
    ++Checks;
    return false;
  }
};

class Actors : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGameState();
    RandSeed = 20240101;
  }
  void TearDown() override { ResetGameState(); }

  // One frame's work on the tree: every sprite moves once, the killed ones are freed.
  void Frame() {
    Engine.MoveTree(1);
    Engine.SweepDead();
  }

  template <class T>
  T* Add(std::string_view Picture, double X, double Y) {
    auto* Actor = TSprite::Create<T>(&Engine);
    Actor->Pictures = &Catalogue();
    Actor->Image = &Actor->Picture(Picture);
    Actor->Width = Actor->Image->ImageWidth();
    Actor->Height = Actor->Image->ImageHeight();
    Actor->X = X;
    Actor->Y = Y;
    return Actor;
  }
  TFonSprite* AddForeground() {
    auto* Foreground = Add<TFonSprite>("s1", 0, 0);
    Foreground->SetZ(4);
    return Foreground;
  }
  TMonoSprite* AddSnowman(double X, double Y, int32_t TargetX, int32_t TargetY) {
    auto* Snowman = Add<TMonoSprite>("Man", X, Y);
    Snowman->PixelExact = true;
    Snowman->TargetX = TargetX;
    Snowman->TargetY = TargetY;
    return Snowman;
  }
  // A snowball thrown with its point at (X, Y).
  TSnSprite* Throw(int32_t X, int32_t Y) {
    AimX = X - 25;
    AimY = Y - 25;
    return ThrowSnowball(Engine, Catalogue());
  }

  static const TPictureCollectionItem* Item(std::string_view Name) { return &Catalogue().FindImage(Name); }

  TSpriteEngine Engine;
};

// ---- Snowball flight ----

struct TFlightRow {
  double Distance;
  const char* Picture;
  bool Checked;  // its collision check ran in this move
  bool Killed;
};

// Values after each move of a snowball that meets nothing.
const TFlightRow FlightTable[] = {
    {1.5, "sn2", false, false}, {2.0, "sn2", false, false}, {2.5, "sn2", false, false},
    {3.0, "sn3", false, false}, {3.5, "sn4", false, false}, {4.0, "sn4", false, false},
    {4.5, "sn4", false, false}, {5.0, "sn5", false, false}, {5.5, "sn6", false, false},
    {6.0, "sn6", false, false}, {6.5, "sn6", true, false},  {7.0, "sn7", true, false},
    {7.5, "sn8", true, false},  {8.0, "sn8", false, true},
};

TEST_F(Actors, SnowballFliesMoveByMoveAndEndsAtDistanceEight) {
  auto* Counter = TSprite::Create<TCheckCounter>(&Engine);
  Counter->Width = 800;
  Counter->Height = 600;
  TSnSprite* Ball = Throw(400, 300);

  int32_t Move = 0;
  for (const TFlightRow& Row : FlightTable) {
    SCOPED_TRACE("move " + std::to_string(++Move));
    const int32_t ChecksBefore = Counter->Checks;
    Engine.MoveTree(1);
    EXPECT_EQ(Ball->Distance, Row.Distance);
    ASSERT_NE(Ball->Image, nullptr);
    EXPECT_EQ(Ball->Image->Name, Row.Picture);
    EXPECT_EQ(Counter->Checks - ChecksBefore, Row.Checked ? 1 : 0);
    EXPECT_EQ(Ball->IsDead(), Row.Killed);
    EXPECT_TRUE(Ball->PixelExact);
    EXPECT_FALSE(Ball->Splashing);
    // A point: no size, and it never moves across the screen.
    EXPECT_EQ(Ball->Width, 0);
    EXPECT_EQ(Ball->X, 400);
    EXPECT_EQ(Ball->Y, 300);
  }
  Engine.SweepDead();
  EXPECT_EQ(Engine.ChildCount(), 1);
}

TEST_F(Actors, ThrowStartsAtTheAimPointWithoutPicture) {
  AddForeground();
  AimX = -40;
  AimY = 575;
  TSnSprite* Ball = ThrowSnowball(Engine, Catalogue());
  EXPECT_EQ(Engine.ChildAt(Engine.ChildCount() - 1), Ball);
  EXPECT_EQ(Ball->X, -15);
  EXPECT_EQ(Ball->Y, 600);
  EXPECT_EQ(Ball->Z(), 20);
  EXPECT_EQ(Ball->Distance, 1.0);
  EXPECT_EQ(Ball->Image, nullptr);
  EXPECT_FALSE(Ball->PixelExact);
  EXPECT_EQ(Ball->Width, 0);
  EXPECT_EQ(Ball->Height, 0);
  // At Y 600 or below the display it starts again from the top edge at its first move.
  Frame();
  EXPECT_EQ(Ball->Y, 0);
  EXPECT_EQ(Ball->X, -15);
}

// ---- Splash ----

struct TSplashRow {
  int32_t Tick;
  int32_t Stage;
  const char* Picture;
  bool Killed;
};

// Values after each splash move, the first being the move that met the foreground.
const TSplashRow SplashTable[] = {
    {1, 1, "ss1", false}, {2, 1, "ss1", false}, {0, 2, "ss2", false},
    {1, 2, "ss2", false}, {2, 2, "ss2", false}, {0, 3, "ss3", false},
    {1, 3, "ss3", false}, {2, 3, "ss3", false}, {0, 4, "ss3", true},
};

TEST_F(Actors, SnowballOnTheHillsSplashesAndStaysPut) {
  ASSERT_TRUE(Solid("s1", 400, 570));  // deep in the snow of the hills
  AddForeground();
  auto* Counter = TSprite::Create<TCheckCounter>(&Engine);
  Counter->Width = 800;
  Counter->Height = 600;
  TSnSprite* Ball = Throw(400, 570);

  for (int32_t Move = 1; Move <= 10; ++Move) Frame();
  EXPECT_FALSE(Ball->Splashing);
  const int32_t ChecksBefore = Counter->Checks;

  int32_t Move = 10;
  for (const TSplashRow& Row : SplashTable) {
    SCOPED_TRACE("move " + std::to_string(++Move));
    Engine.MoveTree(1);
    EXPECT_TRUE(Ball->Splashing);
    EXPECT_EQ(Ball->SplashTick, Row.Tick);
    EXPECT_EQ(Ball->SplashStage, Row.Stage);
    EXPECT_EQ(Ball->Image->Name, Row.Picture);
    EXPECT_EQ(Ball->IsDead(), Row.Killed);
    EXPECT_EQ(Ball->Distance, 6.5);  // the flight stopped at the meeting move
    EXPECT_EQ(Ball->Y, 570);
  }
  // Only the meeting move checked; a splashing snowball checks nothing. It lived 19 moves.
  EXPECT_EQ(Counter->Checks - ChecksBefore, 1);
  EXPECT_EQ(Move, 19);
  Engine.SweepDead();
  EXPECT_EQ(Engine.ChildCount(), 2);
  EXPECT_EQ(Score, 0);
}

// Which layer picture a snowball passes: the sky of either picture lets it through, their
// solid parts stop it. The title's sky is drawn, but it is that picture's key colour.
struct TLayerCase {
  bool Attract;
  int32_t X, Y;
  bool Splash;
};

class ForegroundLayer : public Actors, public ::testing::WithParamInterface<TLayerCase> {};

TEST_P(ForegroundLayer, SnowballSplashesOnlyOnSolidPixels) {
  const TLayerCase& Case = GetParam();
  ASSERT_EQ(Solid(Case.Attract ? "111" : "s1", Case.X, Case.Y), Case.Splash);
  AttractMode = Case.Attract;
  AddForeground();
  TSnSprite* Ball = Throw(Case.X, Case.Y);
  bool Splashed = false;
  for (int32_t Move = 1; Move <= 13; ++Move) {
    Frame();
    Splashed = Splashed || Ball->Splashing;
  }
  EXPECT_EQ(Splashed, Case.Splash);
  if (!Case.Splash) {
    Frame();
    EXPECT_EQ(Engine.ChildCount(), 1);  // gone at the end of its flight
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ForegroundLayer,
                         ::testing::Values(TLayerCase{false, 400, 100, false},  // sky of the hills
                                           TLayerCase{false, 400, 570, true},   // snow of the hills
                                           TLayerCase{true, 400, 30, false},    // sky of the title
                                           TLayerCase{true, 400, 300, true}));  // the title's name

// ---- Hits ----

// A point on the lower ball of a snowman standing at (X, Y), over the sky of the hills.
constexpr int32_t BodyX = 182, BodyY = 300;

TEST_F(Actors, HitAtMoveTwelveScoresTenAndTheSnowmanSinksFromTheNextMove) {
  ASSERT_TRUE(Solid("Man", BodyX, BodyY));
  ASSERT_FALSE(Solid("s1", 200 + BodyX, BodyY));
  AddForeground();
  // Walks up and to the left, one pixel per axis per move, while the snowball flies.
  TMonoSprite* Snowman = AddSnowman(200, 0, -2000, -2000);
  TSnSprite* Ball = Throw(200 + BodyX, BodyY);

  for (int32_t Move = 1; Move <= 11; ++Move) Frame();
  EXPECT_EQ(Ball->Distance, 6.5);
  EXPECT_FALSE(Snowman->IsHit) << "no score before Distance 7";
  EXPECT_EQ(Score, 0);

  Engine.MoveTree(1);  // move 12
  EXPECT_TRUE(Ball->IsDead());
  EXPECT_TRUE(Snowman->IsHit);
  EXPECT_EQ(Score, 10);
  EXPECT_EQ(Snowman->Image, Item("Man")) << "it had moved already in this frame";
  EXPECT_EQ(Snowman->X, 188);
  EXPECT_EQ(Snowman->Y, -12);
  Engine.SweepDead();
  EXPECT_EQ(Engine.ChildCount(), 2);

  Frame();
  EXPECT_EQ(Snowman->Image, Item("man2"));
  EXPECT_EQ(Snowman->TargetY, 1000);
  EXPECT_EQ(Snowman->X, 188);
  EXPECT_EQ(Snowman->Y, -11);
  EXPECT_EQ(Score, 10);
}

TEST_F(Actors, OneSnowballOverThreeSnowmenScoresThirty) {
  AddForeground();
  // Three snowmen four pixels apart, walking in step so that they stay overlapped.
  std::vector<TMonoSprite*> Snowmen;
  for (int32_t i = 0; i < 3; ++i) Snowmen.push_back(AddSnowman(200 + 4 * i, 0, -2000, -2000));
  Throw(204 + BodyX, BodyY);
  for (int32_t Move = 1; Move <= 12; ++Move) Frame();
  EXPECT_EQ(Score, 30);
  for (TMonoSprite* Snowman : Snowmen) EXPECT_TRUE(Snowman->IsHit);
  EXPECT_EQ(Engine.ChildCount(), 4) << "the snowball was freed";
}

TEST_F(Actors, SnowballMeetingHillsAndSnowmanInOneCheckSplashesAndScoresNothing) {
  ASSERT_TRUE(Solid("s1", 400, 570));
  AddForeground();
  TMonoSprite* Snowman = AddSnowman(400 - BodyX, 570 - BodyY, 400 - BodyX, 570 - BodyY);
  TSnSprite* Ball = Throw(400, 570);
  // As if it had flown eleven moves over nothing solid: the next check is at Distance 7.
  Ball->Distance = 6.5;
  Engine.MoveTree(1);
  EXPECT_EQ(Ball->Distance, 7.0);
  EXPECT_TRUE(Ball->Splashing);
  EXPECT_FALSE(Ball->IsDead());
  EXPECT_FALSE(Snowman->IsHit);
  EXPECT_EQ(Score, 0);
}

TEST_F(Actors, SnowballReactsToNothingButLayerAndSnowmen) {
  TSnSprite* Ball = Throw(100, 100);
  auto* Flake = Add<TSnegSprite>("sneg", 95, 95);
  auto* Other = Throw(100, 100);
  Ball->Distance = 7.5;
  bool Stop = false;
  Ball->OnCollide(Flake, Stop);
  Ball->OnCollide(Other, Stop);
  EXPECT_FALSE(Ball->Splashing);
  EXPECT_FALSE(Ball->IsDead());
  EXPECT_FALSE(Stop);
  EXPECT_EQ(Score, 0);
}

// The class tests accept derived classes, and each reaction has its own Distance gate.
class TDerivedFon : public TFonSprite {};
class TDerivedMono : public TMonoSprite {};

struct TCollideCase {
  double Distance;
  bool Foreground;  // the other sprite: foreground layer or snowman
  bool Splash;
  bool Hit;
};

class SnowballCollide : public Actors, public ::testing::WithParamInterface<TCollideCase> {};

TEST_P(SnowballCollide, ReactsByDistanceAndClass) {
  const TCollideCase& Case = GetParam();
  TSnSprite* Ball = Throw(100, 100);
  TSprite* Other = Case.Foreground ? static_cast<TSprite*>(TSprite::Create<TDerivedFon>(&Engine))
                                   : static_cast<TSprite*>(TSprite::Create<TDerivedMono>(&Engine));
  Ball->Distance = Case.Distance;
  bool Stop = false;
  Ball->OnCollide(Other, Stop);
  EXPECT_EQ(Ball->Splashing, Case.Splash);
  if (Case.Splash) {
    EXPECT_EQ(Ball->SplashStage, 1);
    EXPECT_EQ(Ball->SplashTick, 0);
  }
  EXPECT_EQ(Ball->IsDead(), Case.Hit);
  EXPECT_EQ(Score, Case.Hit ? 10 : 0);
  if (!Case.Foreground) {
    EXPECT_EQ(static_cast<TMonoSprite*>(Other)->IsHit, Case.Hit);
  }
  EXPECT_FALSE(Stop);
}

INSTANTIATE_TEST_SUITE_P(Gates, SnowballCollide,
                         ::testing::Values(TCollideCase{5.5, true, false, false},
                                           TCollideCase{6.0, true, true, false},
                                           TCollideCase{6.5, false, false, false},
                                           TCollideCase{7.0, false, false, true},
                                           TCollideCase{7.5, false, false, true}));

TEST_F(Actors, SplashingSnowballHitsNoSnowman) {
  TSnSprite* Ball = Throw(100, 100);
  auto* Snowman = TSprite::Create<TMonoSprite>(&Engine);
  Ball->Distance = 7.0;
  Ball->Splashing = true;
  bool Stop = false;
  Ball->OnCollide(Snowman, Stop);
  EXPECT_FALSE(Snowman->IsHit);
  EXPECT_FALSE(Ball->IsDead());
  EXPECT_EQ(Score, 0);
}

TEST_F(Actors, HitSnowmanScoresAgainWhileSinking) {
  TSnSprite* First = Throw(100, 100);
  TSnSprite* Second = Throw(100, 100);
  auto* Snowman = TSprite::Create<TMonoSprite>(&Engine);
  First->Distance = Second->Distance = 7.0;
  bool Stop = false;
  First->OnCollide(Snowman, Stop);
  Second->OnCollide(Snowman, Stop);
  EXPECT_TRUE(Snowman->IsHit);
  EXPECT_EQ(Score, 20);
}

// ---- Snowmen ----

struct TWalkCase {
  const char* Name;
  double X, Y;
  int32_t TargetX, TargetY;
  double NewX, NewY;
  bool NewTargetY, NewTargetX;  // a target was reached and drawn anew
};

class SnowmanWalk : public Actors, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(SnowmanWalk, OnePixelPerAxisAndNewTargetsOnArrival) {
  const TWalkCase& Case = GetParam();
  TMonoSprite* Snowman = AddSnowman(Case.X, Case.Y, Case.TargetX, Case.TargetY);
  // The new targets come from the generator, TargetY's before TargetX's.
  const uint32_t Seed = RandSeed;
  int32_t ExpectTargetY = Case.TargetY, ExpectTargetX = Case.TargetX;
  if (Case.NewTargetY) ExpectTargetY = Random(500) + 10;
  if (Case.NewTargetX) ExpectTargetX = Random(800) - 410;
  const uint32_t SeedAfter = RandSeed;
  RandSeed = Seed;

  Snowman->Image = &Catalogue().FindImage("man2");
  Frame();
  EXPECT_EQ(Snowman->X, Case.NewX);
  EXPECT_EQ(Snowman->Y, Case.NewY);
  EXPECT_EQ(Snowman->TargetY, ExpectTargetY);
  EXPECT_EQ(Snowman->TargetX, ExpectTargetX);
  EXPECT_EQ(RandSeed, SeedAfter);
  EXPECT_EQ(Snowman->Image, Item("Man"));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SnowmanWalk,
    ::testing::Values(TWalkCase{"UpLeft", 100, 100, 50, 40, 99, 99, false, false},
                      TWalkCase{"DownRight", 100, 100, 150, 140, 101, 101, false, false},
                      TWalkCase{"ArrivesOnX", 100, 100, 101, 140, 101, 101, false, true},
                      TWalkCase{"ArrivesOnBoth", 100, 100, 99, 101, 99, 101, true, true},
                      TWalkCase{"AlreadyThereOnX", 800, 600, 800, 100, 800, 599, false, true},
                      TWalkCase{"AlreadyThereOnBoth", 800, 600, 800, 600, 800, 600, true, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Actors, SnowmenStandStillInAttractModeEvenWhenHit) {
  TMonoSprite* Walker = AddSnowman(100, 600, -500, 200);
  TMonoSprite* Hit = AddSnowman(300, 600, 900, 200);
  Hit->IsHit = true;
  AttractMode = true;
  const uint32_t Seed = RandSeed;
  for (int32_t Move = 0; Move < 50; ++Move) Frame();
  for (TMonoSprite* Snowman : {Walker, Hit}) {
    EXPECT_EQ(Snowman->Y, 600);
    EXPECT_EQ(Snowman->Image, Item("Man"));
  }
  EXPECT_EQ(Walker->X, 100);
  EXPECT_EQ(Hit->X, 300);
  EXPECT_EQ(Walker->TargetX, -500);
  EXPECT_EQ(Hit->TargetY, 200);
  EXPECT_TRUE(Hit->IsHit);
  EXPECT_EQ(RandSeed, Seed);

  // The match starts: the hit one sinks at its first move, the other walks.
  AttractMode = false;
  Frame();
  EXPECT_EQ(Walker->X, 99);
  EXPECT_EQ(Walker->Y, 599);
  EXPECT_EQ(Hit->X, 300);
  EXPECT_EQ(Hit->Y, 601);
  EXPECT_EQ(Hit->Image, Item("man2"));
}

struct TSinkCase {
  double StartY;
  int32_t Moves;  // until it walks again
};

class SnowmanSink : public Actors, public ::testing::WithParamInterface<TSinkCase> {};

TEST_P(SnowmanSink, SinksToThousandThenWalksBackWithWideTargets) {
  const TSinkCase& Case = GetParam();
  TMonoSprite* Snowman = AddSnowman(250, Case.StartY, 3000, 5);
  Snowman->IsHit = true;
  for (int32_t Move = 1; Move < Case.Moves; ++Move) Frame();
  EXPECT_TRUE(Snowman->IsHit);
  EXPECT_EQ(Snowman->Y, 999);
  EXPECT_EQ(Snowman->X, 250);
  EXPECT_EQ(Snowman->TargetY, 1000);
  EXPECT_EQ(Snowman->TargetX, 3000);
  EXPECT_EQ(Snowman->Image, Item("man2"));

  const uint32_t Seed = RandSeed;
  const int32_t ExpectTargetY = Random(500) + 100;
  const int32_t ExpectTargetX = Random(5000) - 2400;
  RandSeed = Seed;
  Frame();
  EXPECT_FALSE(Snowman->IsHit);
  EXPECT_EQ(Snowman->Y, 1000);
  EXPECT_EQ(Snowman->TargetY, ExpectTargetY);
  EXPECT_EQ(Snowman->TargetX, ExpectTargetX);
  EXPECT_EQ(Snowman->Image, Item("man2")) << "the arriving move still shows the hit picture";

  Frame();
  EXPECT_EQ(Snowman->Y, 999);
  EXPECT_EQ(Snowman->Image, Item("Man"));
}

INSTANTIATE_TEST_SUITE_P(Depths, SnowmanSink, ::testing::Values(TSinkCase{10, 990}, TSinkCase{600, 400}));

// ---- Snowflakes and the foreground ----

struct TFallCase {
  double Y;
  int32_t Speed;
  double NewY;
};

class SnowflakeFall : public Actors, public ::testing::WithParamInterface<TFallCase> {};

TEST_P(SnowflakeFall, FallsBySpeedAndRestartsAtTheTop) {
  const TFallCase& Case = GetParam();
  auto* Flake = Add<TSnegSprite>("sneg", 321, Case.Y);
  Flake->Speed = Case.Speed;
  for (bool Attract : {true, false}) {
    AttractMode = Attract;
    Flake->Y = Case.Y;
    Frame();
    EXPECT_EQ(Flake->Y, Case.NewY);
    EXPECT_EQ(Flake->X, 321);
    EXPECT_EQ(Flake->Speed, Case.Speed);
  }
}

INSTANTIATE_TEST_SUITE_P(Falls, SnowflakeFall,
                         ::testing::Values(TFallCase{598, 3, 0}, TFallCase{599, 1, 0}, TFallCase{596, 3, 599},
                                           TFallCase{597, 2, 599}, TFallCase{0, 2, 2}));

TEST_F(Actors, ForegroundShowsTitleInAttractModeAndHillsInAMatch) {
  TFonSprite* Foreground = AddForeground();
  for (bool Attract : {true, false, true}) {
    AttractMode = Attract;
    Frame();
    EXPECT_EQ(Foreground->Image, Item(Attract ? "111" : "s1"));
    EXPECT_EQ(Foreground->Width, 800);
    EXPECT_EQ(Foreground->Height, 600);
    EXPECT_EQ(Foreground->X, 0);
  }
}

TEST_F(Actors, PictureLookupFailsWithTheCatalogueMessage) {
  auto* Ball = TSprite::Create<TSnSprite>(&Engine);
  Ball->Pictures = &Catalogue();
  // A snowball that was never thrown flies from Distance 0: "sn0" is no picture.
  try {
    Frame();
    FAIL() << "no error";
  } catch (const EPictureCollectionError& E) {
    EXPECT_EQ(E.Message, "Image 'sn0' not found");
  }
  auto* Orphan = TSprite::Create<TFonSprite>(&Engine);
  (void)Orphan;
  EXPECT_THROW(Orphan->Picture("s1"), EPictureCollectionError);
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbourInEveryRoundingMode) {
  const struct {
    double Value;
    int32_t Expect;
  } Cases[] = {{2.5, 2}, {3.5, 4}, {6.5, 6}, {7.5, 8}, {3.0, 3}, {2.75, 3}, {2.25, 2}, {0.5, 0}};
  const int Saved = std::fegetround();
  for (int Mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(Mode);
    for (const auto& Case : Cases) EXPECT_EQ(RoundHalfEven(Case.Value), Case.Expect) << Case.Value;
  }
  std::fesetround(Saved);
}

}  // namespace
