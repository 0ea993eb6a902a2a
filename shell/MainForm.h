// The main form: the one window of the game, its components and its event handlers.
//
// Creating the form creates its components in order (display, text buffer, frame timer,
// sprite engine, picture list, one-second clock) and then runs FormCreate, which loads the
// best score, enters attract mode, seeds the generator and builds the scene. The
// application's loop then shows the form (the display initialises itself in full screen)
// and calls the frame handler from its idle time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/DXSpriteEngine.h"
#include "game/Match.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Display.h"
#include "platform/desktop/Form.h"
#include "platform/desktop/Memo.h"
#include "platform/desktop/Picture.h"
#include "platform/desktop/Timer.h"
#include "platform/pixels/Canvas.h"

class TMainForm : public TDXForm, public IMainForm {
 public:
  explicit TMainForm(TApplication& Application);
  ~TMainForm() override;
  TMainForm(const TMainForm&) = delete;
  TMainForm& operator=(const TMainForm&) = delete;

  TApplication& Application;

  // Components, in the order the form creates them.
  TDXDraw DXDraw;
  TMemo Memo1;
  TDXTimer DXTimer;
  TDXSpriteEngine DXSpriteEngine;
  TDXImageList ImageList;
  TTimer Timer1;

  // The crosshair's alpha: 127 + 126 x cos(2 pi x 50 / 256), truncated.
  const int32_t CrosshairAlpha;

  // Event handlers.
  void FormCreate();
  void DXDrawInitialize();
  void DXDrawFinalize();
  void DXTimerTimer(int32_t LagCount);
  void FormKeyDown(uint16_t& Key, TShiftState Shift);
  void DXDrawMouseMove(TShiftState Shift, int32_t X, int32_t Y);
  void DXDrawMouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void DXDrawClick();
  void Timer1Timer();

  void Close() { FClosed = true; }

  // IMainForm
  void Show() override;
  void DispatchEvent(const TInputEvent& Event) override;
  bool Closed() const override { return FClosed; }

 private:
  void SetIcon();

  bool FClosed = false;
  bool FShown = false;
  TCanvas FCanvas;
  // A save that keeps failing is reported once (see Match.h).
  TMatchClock FClock{[this](const std::exception& E) { Application.HandleException(E); }};
};
