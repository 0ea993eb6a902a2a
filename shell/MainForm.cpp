#include "shell/MainForm.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "game/BestScore.h"
#include "game/GameState.h"
#include "game/Random.h"
#include "game/Scene.h"
#include "shell/PictureLoading.h"
#include "shell/ScoreLine.h"
#include "shell/WindowIcon.h"

namespace {

// Entry I of the 256-entry cosine table: cos(2 pi I / 256).
double CosTable(int I) { return std::cos(2.0 * std::numbers::pi * I / 256.0); }

}  // namespace

TMainForm::TMainForm(TApplication& Application)
    : TDXForm(Application.System),
      Application(Application),
      DXDraw(Application.System),
      DXTimer(Application),
      Timer1(Application),
      CrosshairAlpha(static_cast<int32_t>(127 + 126 * CosTable(50))) {
  // The display: full screen at 800 x 600 with 16 bits per pixel, initialised at the
  // first showing of the form.
  DXDraw.Title = Application.Title;
  DXDraw.SetOptions(doFullScreen | doAllowReboot | doCenter | doFlip | doHardware);
  DXDraw.AutoInitialize = true;
  DXDraw.SurfaceWidth = 792;
  DXDraw.SurfaceHeight = 481;
  DXDraw.OnInitialize = [this] { DXDrawInitialize(); };
  DXDraw.OnFinalize = [this] { DXDrawFinalize(); };
  DXDraw.OnClick = [this] { DXDrawClick(); };
  DXDraw.OnMouseDown = [this](TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    DXDrawMouseDown(Button, Shift, X, Y);
  };
  DXDraw.OnMouseMove = [this](TShiftState Shift, int32_t X, int32_t Y) { DXDrawMouseMove(Shift, X, Y); };

  Memo1.Text = "Memo1";

  // The frame timer is stored enabled, so frames come from now on (they draw nothing until
  // the display is ready).
  DXTimer.ActiveOnly = false;
  DXTimer.SetInterval(1);
  DXTimer.OnTimer = [this](int32_t LagCount) { DXTimerTimer(LagCount); };
  DXTimer.SetEnabled(true);

  DXSpriteEngine.SetDXDraw(&DXDraw);

  LoadPictures(ImageList.Items);
  ImageList.SetDXDraw(&DXDraw);
  SetIcon();

  Timer1.SetInterval(1000);
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer1.SetEnabled(true);

  FormCreate();
}

TMainForm::~TMainForm() {
  // Closing gives the desktop back: the display finalises before the components go.
  Application.Guard([this] { DXDraw.Finalize(); });
  ImageList.SetDXDraw(nullptr);
  DXSpriteEngine.SetDXDraw(nullptr);
}

void TMainForm::SetIcon() {
  // The window's icon is the big snowball, its red background made see-through.
  const TPictureCollectionItem& ball = ImageList.Items.FindImage("sn1");
  const std::vector<uint8_t> rgba = WindowIconPixels(ball.Picture, ball.TransparentColor);
  Application.System.SetWindowIcon(ball.Picture.Width, ball.Picture.Height, rgba.data());
}

void TMainForm::FormCreate() {
  // A best-score file that cannot be read is reported, and the game starts all the same
  // with a best score of 0; the file itself is kept until a save replaces it (and then
  // set aside as a backup).
  try {
    LoadBestScore(Memo1);
  } catch (const std::exception& e) {
    BestScore = 0;
    Application.HandleException(e);
  }
  Application.Guard([this] {
    AttractMode = true;
    DXTimer.SetInterval(11);
    Randomize(Application.System.PerformanceCounter(), Application.System.Milliseconds());
    ImageList.Items.BuildColorTable();
    DXDraw.SetCursor(TCursor::crNone);
    DXDraw.ColorTable = ImageList.Items.ColorTable;
    DXDraw.ApplyPalette();
    BuildScene(*DXSpriteEngine.Engine(), ImageList.Items);
  });
}

void TMainForm::DXDrawInitialize() { DXTimer.SetEnabled(true); }

void TMainForm::DXDrawFinalize() { DXTimer.SetEnabled(false); }

void TMainForm::DXTimerTimer(int32_t LagCount) {
  if (!DXDraw.DrawReady()) return;
  DXSpriteEngine.MoveSprites(LagCount);
  DXSpriteEngine.SweepDead();
  TSurface* surface = DXDraw.Surface();
  surface->Fill(0);
  DXSpriteEngine.DrawSprites();
  ImageList.Items[0].DrawAdditive(surface, Bounds(AimX, AimY, 45, 45), 0, CrosshairAlpha);
  if (!AttractMode) DrawScoreLine(FCanvas, surface, BestScore, Score, TimeLeft);
  DXDraw.PresentFrame();
}

void TMainForm::FormKeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_ESCAPE) Close();
  // Alt+Enter, with any other shift keys: between full screen and a window. The frame
  // timer stops with the finalise and starts again with the initialise.
  if ((Shift & ssAlt) && Key == VK_RETURN) {
    DXDraw.Finalize();
    if (DXDraw.Options() & doFullScreen) {
      RestoreWindowPlacement();
      DXDraw.SetCursor(TCursor::crDefault);
      SetBorderStyle(TBorderStyle::bsSizeable);
      DXDraw.SetOptions(DXDraw.Options() & ~doFullScreen);
    } else {
      SaveWindowPlacement();
      DXDraw.SetCursor(TCursor::crNone);
      SetBorderStyle(TBorderStyle::bsNone);
      DXDraw.SetOptions(DXDraw.Options() | doFullScreen);
    }
    DXDraw.Initialize();
  }
}

void TMainForm::DXDrawMouseMove(TShiftState /*Shift*/, int32_t X, int32_t Y) {
  AimX = X;
  AimY = Y;
}

void TMainForm::DXDrawMouseDown(TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t /*X*/,
                                int32_t /*Y*/) {
  ThrowSnowball(*DXSpriteEngine.Engine(), ImageList.Items);
}

void TMainForm::DXDrawClick() { StartMatch(); }

void TMainForm::Timer1Timer() { FClock.Tick(Memo1); }

void TMainForm::Show() {
  if (FShown) return;
  FShown = true;
  DXDraw.FormShown();
}

void TMainForm::DispatchEvent(const TInputEvent& Event) {
  using K = TInputEvent::TKind;
  switch (Event.Kind) {
    case K::KeyDown: {
      uint16_t key = Event.Key;
      FormKeyDown(key, Event.Shift);
      break;
    }
    case K::Quit:
      Close();
      break;
    default:
      DXDraw.HandleEvent(Event);
      break;
  }
}
