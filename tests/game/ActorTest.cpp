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
#include "platform/base/Exception.h"
#include "platform/desktop/Picture.h"

namespace {

// The twenty pictures with their surfaces, decoded once: the tests only read them.
TPictureCollection& Catalogue() {
  static TPictureCollection items;
  static const bool ready = [] {
    LoadCatalogue(items);
    items.Initialize();
    return true;
  }();
  (void)ready;
  return items;
}

// Whether pixel (x, y) of the picture is solid for the hit test, i.e. not its key on the
// 16-bit display. The tests below use it to show that the art has what they rely on.
bool Solid(std::string_view Name, int32_t X, int32_t Y) {
  const TPictureCollectionItem& item = Catalogue().FindImage(Name);
  return RGBTo565(item.Picture.At(X, Y)) != RGBTo565(item.TransparentColor);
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
    auto* actor = TSprite::Create<T>(&Engine);
    actor->Pictures = &Catalogue();
    actor->Image = &actor->Picture(Picture);
    actor->Width = actor->Image->ImageWidth();
    actor->Height = actor->Image->ImageHeight();
    actor->X = X;
    actor->Y = Y;
    return actor;
  }
  TFonSprite* AddForeground() {
    auto* foreground = Add<TFonSprite>("s1", 0, 0);
    foreground->SetZ(4);
    return foreground;
  }
  TMonoSprite* AddSnowman(double X, double Y, int32_t TargetX, int32_t TargetY) {
    auto* snowman = Add<TMonoSprite>("Man", X, Y);
    snowman->PixelExact = true;
    snowman->TargetX = TargetX;
    snowman->TargetY = TargetY;
    return snowman;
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
  auto* counter = TSprite::Create<TCheckCounter>(&Engine);
  counter->Width = 800;
  counter->Height = 600;
  TSnSprite* ball = Throw(400, 300);

  int32_t move = 0;
  for (const TFlightRow& row : FlightTable) {
    SCOPED_TRACE("move " + std::to_string(++move));
    const int32_t checksBefore = counter->Checks;
    Engine.MoveTree(1);
    EXPECT_EQ(ball->Distance, row.Distance);
    ASSERT_NE(ball->Image, nullptr);
    EXPECT_EQ(ball->Image->Name, row.Picture);
    EXPECT_EQ(counter->Checks - checksBefore, row.Checked ? 1 : 0);
    EXPECT_EQ(ball->IsDead(), row.Killed);
    EXPECT_TRUE(ball->PixelExact);
    EXPECT_FALSE(ball->Splashing);
    // A point: no size, and it never moves across the screen.
    EXPECT_EQ(ball->Width, 0);
    EXPECT_EQ(ball->X, 400);
    EXPECT_EQ(ball->Y, 300);
  }
  Engine.SweepDead();
  EXPECT_EQ(Engine.ChildCount(), 1);
}

TEST_F(Actors, ThrowStartsAtTheAimPointWithoutPicture) {
  AddForeground();
  AimX = -40;
  AimY = 575;
  TSnSprite* ball = ThrowSnowball(Engine, Catalogue());
  EXPECT_EQ(Engine.ChildAt(Engine.ChildCount() - 1), ball);
  EXPECT_EQ(ball->X, -15);
  EXPECT_EQ(ball->Y, 600);
  EXPECT_EQ(ball->Z(), 20);
  EXPECT_EQ(ball->Distance, 1.0);
  EXPECT_EQ(ball->Image, nullptr);
  EXPECT_FALSE(ball->PixelExact);
  EXPECT_EQ(ball->Width, 0);
  EXPECT_EQ(ball->Height, 0);
  // At Y 600 or below the display it starts again from the top edge at its first move.
  Frame();
  EXPECT_EQ(ball->Y, 0);
  EXPECT_EQ(ball->X, -15);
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
  auto* counter = TSprite::Create<TCheckCounter>(&Engine);
  counter->Width = 800;
  counter->Height = 600;
  TSnSprite* ball = Throw(400, 570);

  for (int32_t move = 1; move <= 10; ++move) Frame();
  EXPECT_FALSE(ball->Splashing);
  const int32_t checksBefore = counter->Checks;

  int32_t move = 10;
  for (const TSplashRow& row : SplashTable) {
    SCOPED_TRACE("move " + std::to_string(++move));
    Engine.MoveTree(1);
    EXPECT_TRUE(ball->Splashing);
    EXPECT_EQ(ball->SplashTick, row.Tick);
    EXPECT_EQ(ball->SplashStage, row.Stage);
    EXPECT_EQ(ball->Image->Name, row.Picture);
    EXPECT_EQ(ball->IsDead(), row.Killed);
    EXPECT_EQ(ball->Distance, 6.5);  // the flight stopped at the meeting move
    EXPECT_EQ(ball->Y, 570);
  }
  // Only the meeting move checked; a splashing snowball checks nothing. It lived 19 moves.
  EXPECT_EQ(counter->Checks - checksBefore, 1);
  EXPECT_EQ(move, 19);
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
  TSnSprite* ball = Throw(Case.X, Case.Y);
  bool splashed = false;
  for (int32_t move = 1; move <= 13; ++move) {
    Frame();
    splashed = splashed || ball->Splashing;
  }
  EXPECT_EQ(splashed, Case.Splash);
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
  TMonoSprite* snowman = AddSnowman(200, 0, -2000, -2000);
  TSnSprite* ball = Throw(200 + BodyX, BodyY);

  for (int32_t move = 1; move <= 11; ++move) Frame();
  EXPECT_EQ(ball->Distance, 6.5);
  EXPECT_FALSE(snowman->IsHit) << "no score before Distance 7";
  EXPECT_EQ(Score, 0);

  Engine.MoveTree(1);  // move 12
  EXPECT_TRUE(ball->IsDead());
  EXPECT_TRUE(snowman->IsHit);
  EXPECT_EQ(Score, 10);
  EXPECT_EQ(snowman->Image, Item("Man")) << "it had moved already in this frame";
  EXPECT_EQ(snowman->X, 188);
  EXPECT_EQ(snowman->Y, -12);
  Engine.SweepDead();
  EXPECT_EQ(Engine.ChildCount(), 2);

  Frame();
  EXPECT_EQ(snowman->Image, Item("man2"));
  EXPECT_EQ(snowman->TargetY, 1000);
  EXPECT_EQ(snowman->X, 188);
  EXPECT_EQ(snowman->Y, -11);
  EXPECT_EQ(Score, 10);
}

TEST_F(Actors, OneSnowballOverThreeSnowmenScoresThirty) {
  AddForeground();
  // Three snowmen four pixels apart, walking in step so that they stay overlapped.
  std::vector<TMonoSprite*> snowmen;
  for (int32_t i = 0; i < 3; ++i) snowmen.push_back(AddSnowman(200 + 4 * i, 0, -2000, -2000));
  Throw(204 + BodyX, BodyY);
  for (int32_t move = 1; move <= 12; ++move) Frame();
  EXPECT_EQ(Score, 30);
  for (TMonoSprite* snowman : snowmen) EXPECT_TRUE(snowman->IsHit);
  EXPECT_EQ(Engine.ChildCount(), 4) << "the snowball was freed";
}

TEST_F(Actors, SnowballMeetingHillsAndSnowmanInOneCheckSplashesAndScoresNothing) {
  ASSERT_TRUE(Solid("s1", 400, 570));
  AddForeground();
  TMonoSprite* snowman = AddSnowman(400 - BodyX, 570 - BodyY, 400 - BodyX, 570 - BodyY);
  TSnSprite* ball = Throw(400, 570);
  // As if it had flown eleven moves over nothing solid: the next check is at Distance 7.
  ball->Distance = 6.5;
  Engine.MoveTree(1);
  EXPECT_EQ(ball->Distance, 7.0);
  EXPECT_TRUE(ball->Splashing);
  EXPECT_FALSE(ball->IsDead());
  EXPECT_FALSE(snowman->IsHit);
  EXPECT_EQ(Score, 0);
}

TEST_F(Actors, SnowballReactsToNothingButLayerAndSnowmen) {
  TSnSprite* ball = Throw(100, 100);
  auto* flake = Add<TSnegSprite>("sneg", 95, 95);
  auto* other = Throw(100, 100);
  ball->Distance = 7.5;
  bool stop = false;
  ball->OnCollide(flake, stop);
  ball->OnCollide(other, stop);
  EXPECT_FALSE(ball->Splashing);
  EXPECT_FALSE(ball->IsDead());
  EXPECT_FALSE(stop);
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
  TSnSprite* ball = Throw(100, 100);
  TSprite* other = Case.Foreground ? static_cast<TSprite*>(TSprite::Create<TDerivedFon>(&Engine))
                                   : static_cast<TSprite*>(TSprite::Create<TDerivedMono>(&Engine));
  ball->Distance = Case.Distance;
  bool stop = false;
  ball->OnCollide(other, stop);
  EXPECT_EQ(ball->Splashing, Case.Splash);
  if (Case.Splash) {
    EXPECT_EQ(ball->SplashStage, 1);
    EXPECT_EQ(ball->SplashTick, 0);
  }
  EXPECT_EQ(ball->IsDead(), Case.Hit);
  EXPECT_EQ(Score, Case.Hit ? 10 : 0);
  if (!Case.Foreground) {
    EXPECT_EQ(static_cast<TMonoSprite*>(other)->IsHit, Case.Hit);
  }
  EXPECT_FALSE(stop);
}

INSTANTIATE_TEST_SUITE_P(Gates, SnowballCollide,
                         ::testing::Values(TCollideCase{5.5, true, false, false},
                                           TCollideCase{6.0, true, true, false},
                                           TCollideCase{6.5, false, false, false},
                                           TCollideCase{7.0, false, false, true},
                                           TCollideCase{7.5, false, false, true}));

TEST_F(Actors, SplashingSnowballHitsNoSnowman) {
  TSnSprite* ball = Throw(100, 100);
  auto* snowman = TSprite::Create<TMonoSprite>(&Engine);
  ball->Distance = 7.0;
  ball->Splashing = true;
  bool stop = false;
  ball->OnCollide(snowman, stop);
  EXPECT_FALSE(snowman->IsHit);
  EXPECT_FALSE(ball->IsDead());
  EXPECT_EQ(Score, 0);
}

TEST_F(Actors, HitSnowmanScoresAgainWhileSinking) {
  TSnSprite* first = Throw(100, 100);
  TSnSprite* second = Throw(100, 100);
  auto* snowman = TSprite::Create<TMonoSprite>(&Engine);
  first->Distance = second->Distance = 7.0;
  bool stop = false;
  first->OnCollide(snowman, stop);
  second->OnCollide(snowman, stop);
  EXPECT_TRUE(snowman->IsHit);
  EXPECT_EQ(Score, 20);
}

TEST_F(Actors, SnowmanHitAgainGoesOnSinkingFromWhereItIs) {
  ASSERT_TRUE(Solid("man2", BodyX, BodyY));
  AddForeground();
  TMonoSprite* snowman = AddSnowman(200, 0, -2000, -2000);
  Throw(200 + BodyX, BodyY);
  for (int32_t move = 1; move <= 12; ++move) Frame();
  ASSERT_TRUE(snowman->IsHit);
  ASSERT_EQ(snowman->X, 188);
  ASSERT_EQ(snowman->Y, -12);

  // From the first hit to the bottom: one pixel down per move, whatever else hits it. The
  // second snowball is thrown 20 moves in, at the spot where the snowman's body will be
  // twelve moves later, when that snowball checks at Distance 7.
  const uint32_t seed = RandSeed;
  TSnSprite* second = nullptr;
  double y = -12;
  int32_t move = 0;
  while (y < 999) {
    if (move == 20) {
      const int32_t landingY = static_cast<int32_t>(y) + 12 + BodyY;
      ASSERT_FALSE(Solid("s1", 188 + BodyX, landingY)) << "it must not splash on the hills";
      second = Throw(188 + BodyX, landingY);
    }
    Frame();
    ++move;
    SCOPED_TRACE("move " + std::to_string(move) + " after the first hit");
    ASSERT_EQ(snowman->Y, y + 1);
    y = snowman->Y;
    ASSERT_EQ(snowman->X, 188);
    ASSERT_EQ(snowman->TargetY, 1000);
    ASSERT_EQ(snowman->TargetX, -2000);
    ASSERT_TRUE(snowman->IsHit);
    ASSERT_EQ(snowman->Image, Item("man2"));
    ASSERT_EQ(Score, move < 32 ? 10 : 20) << "the second snowball scores at its twelfth move";
  }
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Engine.ChildCount(), 2) << "the second snowball was freed";
  // The second hit took nothing from the generator and did not lengthen the sinking: 1011
  // moves from -12 to 999, the same as without it; the next move arrives at 1000.
  EXPECT_EQ(move, 1011);
  EXPECT_EQ(RandSeed, seed);
  Frame();
  EXPECT_EQ(snowman->Y, 1000);
  EXPECT_FALSE(snowman->IsHit);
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
  TMonoSprite* snowman = AddSnowman(Case.X, Case.Y, Case.TargetX, Case.TargetY);
  // The new targets come from the generator, TargetY's before TargetX's.
  const uint32_t seed = RandSeed;
  int32_t expectTargetY = Case.TargetY, expectTargetX = Case.TargetX;
  if (Case.NewTargetY) expectTargetY = Random(500) + 10;
  if (Case.NewTargetX) expectTargetX = Random(800) - 410;
  const uint32_t seedAfter = RandSeed;
  RandSeed = seed;

  snowman->Image = &Catalogue().FindImage("man2");
  Frame();
  EXPECT_EQ(snowman->X, Case.NewX);
  EXPECT_EQ(snowman->Y, Case.NewY);
  EXPECT_EQ(snowman->TargetY, expectTargetY);
  EXPECT_EQ(snowman->TargetX, expectTargetX);
  EXPECT_EQ(RandSeed, seedAfter);
  EXPECT_EQ(snowman->Image, Item("Man"));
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
  TMonoSprite* walker = AddSnowman(100, 600, -500, 200);
  TMonoSprite* hit = AddSnowman(300, 600, 900, 200);
  hit->IsHit = true;
  AttractMode = true;
  const uint32_t seed = RandSeed;
  for (int32_t move = 0; move < 50; ++move) Frame();
  for (TMonoSprite* snowman : {walker, hit}) {
    EXPECT_EQ(snowman->Y, 600);
    EXPECT_EQ(snowman->Image, Item("Man"));
  }
  EXPECT_EQ(walker->X, 100);
  EXPECT_EQ(hit->X, 300);
  EXPECT_EQ(walker->TargetX, -500);
  EXPECT_EQ(hit->TargetY, 200);
  EXPECT_TRUE(hit->IsHit);
  EXPECT_EQ(RandSeed, seed);

  // The match starts: the hit one sinks at its first move, the other walks.
  AttractMode = false;
  Frame();
  EXPECT_EQ(walker->X, 99);
  EXPECT_EQ(walker->Y, 599);
  EXPECT_EQ(hit->X, 300);
  EXPECT_EQ(hit->Y, 601);
  EXPECT_EQ(hit->Image, Item("man2"));
}

struct TSinkCase {
  double StartY;
  int32_t Moves;  // until it walks again
};

class SnowmanSink : public Actors, public ::testing::WithParamInterface<TSinkCase> {};

TEST_P(SnowmanSink, SinksToThousandThenWalksBackWithWideTargets) {
  const TSinkCase& Case = GetParam();
  TMonoSprite* snowman = AddSnowman(250, Case.StartY, 3000, 5);
  snowman->IsHit = true;
  for (int32_t move = 1; move < Case.Moves; ++move) Frame();
  EXPECT_TRUE(snowman->IsHit);
  EXPECT_EQ(snowman->Y, 999);
  EXPECT_EQ(snowman->X, 250);
  EXPECT_EQ(snowman->TargetY, 1000);
  EXPECT_EQ(snowman->TargetX, 3000);
  EXPECT_EQ(snowman->Image, Item("man2"));

  const uint32_t seed = RandSeed;
  const int32_t expectTargetY = Random(500) + 100;
  const int32_t expectTargetX = Random(5000) - 2400;
  RandSeed = seed;
  Frame();
  EXPECT_FALSE(snowman->IsHit);
  EXPECT_EQ(snowman->Y, 1000);
  EXPECT_EQ(snowman->TargetY, expectTargetY);
  EXPECT_EQ(snowman->TargetX, expectTargetX);
  EXPECT_EQ(snowman->Image, Item("man2")) << "the arriving move still shows the hit picture";

  Frame();
  EXPECT_EQ(snowman->Y, 999);
  EXPECT_EQ(snowman->Image, Item("Man"));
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
  auto* flake = Add<TSnegSprite>("sneg", 321, Case.Y);
  flake->Speed = Case.Speed;
  for (bool attract : {true, false}) {
    AttractMode = attract;
    flake->Y = Case.Y;
    Frame();
    EXPECT_EQ(flake->Y, Case.NewY);
    EXPECT_EQ(flake->X, 321);
    EXPECT_EQ(flake->Speed, Case.Speed);
  }
}

INSTANTIATE_TEST_SUITE_P(Falls, SnowflakeFall,
                         ::testing::Values(TFallCase{598, 3, 0}, TFallCase{599, 1, 0}, TFallCase{596, 3, 599},
                                           TFallCase{597, 2, 599}, TFallCase{0, 2, 2}));

TEST_F(Actors, ForegroundShowsTitleInAttractModeAndHillsInAMatch) {
  TFonSprite* foreground = AddForeground();
  for (bool attract : {true, false, true}) {
    AttractMode = attract;
    Frame();
    EXPECT_EQ(foreground->Image, Item(attract ? "111" : "s1"));
    EXPECT_EQ(foreground->Width, 800);
    EXPECT_EQ(foreground->Height, 600);
    EXPECT_EQ(foreground->X, 0);
  }
}

TEST_F(Actors, PictureLookupFailsWithTheCatalogueMessage) {
  auto* ball = TSprite::Create<TSnSprite>(&Engine);
  ball->Pictures = &Catalogue();
  // A snowball that was never thrown flies from Distance 0: "sn0" is no picture.
  try {
    Frame();
    FAIL() << "no error";
  } catch (const EPictureCollectionError& e) {
    EXPECT_EQ(e.Message, "Image 'sn0' not found");
  }
  auto* orphan = TSprite::Create<TFonSprite>(&Engine);
  (void)orphan;
  EXPECT_THROW(orphan->Picture("s1"), EPictureCollectionError);
}

TEST(RoundHalfEven, TiesGoToTheEvenNeighbourInEveryRoundingMode) {
  const struct {
    double Value;
    int32_t Expect;
  } cases[] = {{2.5, 2}, {3.5, 4}, {6.5, 6}, {7.5, 8}, {3.0, 3}, {2.75, 3}, {2.25, 2}, {0.5, 0}};
  const int saved = std::fegetround();
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const auto& Case : cases) EXPECT_EQ(RoundHalfEven(Case.Value), Case.Expect) << Case.Value;
  }
  std::fesetround(saved);
}

}  // namespace
