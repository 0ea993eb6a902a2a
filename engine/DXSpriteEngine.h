// The form's sprite-engine component: owns one TSpriteEngine and keeps its target surface
// on the drawing surface of the display it is bound to. It follows the display's notices:
// initialised sets the surface, finalised clears it, destroying makes it forget the
// display. The frame loop calls MoveSprites, SweepDead and DrawSprites in that order.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Sprite.h"
#include "platform/desktop/Display.h"

class TCustomDXSpriteEngine : public IDisplayListener {
 public:
  TCustomDXSpriteEngine();
  // Leaves the display, then frees the engine and so the whole tree.
  ~TCustomDXSpriteEngine() override;
  TCustomDXSpriteEngine(const TCustomDXSpriteEngine&) = delete;
  TCustomDXSpriteEngine& operator=(const TCustomDXSpriteEngine&) = delete;

  TSpriteEngine* Engine() const { return FEngine.get(); }

  TDXDraw* DXDraw() const { return FDXDraw; }
  // Leaves the display bound so far (its surface is dropped when it was initialised) and
  // follows Value; a display initialised already hands over its surface at once.
  void SetDXDraw(TDXDraw* Value);

  // Always.
  void MoveSprites(int32_t Step);
  void SweepDead();
  // Only while a display is bound and initialised.
  void DrawSprites();

  void DisplayNotify(TDisplayNotice Notice) override;

 private:
  std::unique_ptr<TSpriteEngine> FEngine;
  TDXDraw* FDXDraw = nullptr;
};

// The component as the form holds it.
class TDXSpriteEngine : public TCustomDXSpriteEngine {};
