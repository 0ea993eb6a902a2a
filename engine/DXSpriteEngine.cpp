#include "engine/DXSpriteEngine.h"

TCustomDXSpriteEngine::TCustomDXSpriteEngine() : FEngine(std::make_unique<TSpriteEngine>()) {}

TCustomDXSpriteEngine::~TCustomDXSpriteEngine() {
  SetDXDraw(nullptr);
  FEngine.reset();
}

void TCustomDXSpriteEngine::SetDXDraw(TDXDraw* Value) {
  if (FDXDraw != nullptr) {
    TDXDraw* old = FDXDraw;
    old->UnregisterNotify(this);
    // Leaving an initialised display is its finalisation as far as the engine is concerned.
    if (old->Initialized()) FEngine->SetTargetSurface(nullptr);
  }
  FDXDraw = Value;
  if (Value != nullptr) {
    Value->RegisterNotify(this);
    if (Value->Initialized()) FEngine->SetTargetSurface(Value->Surface());
  }
}

void TCustomDXSpriteEngine::MoveSprites(int32_t Step) { FEngine->MoveTree(Step); }

void TCustomDXSpriteEngine::SweepDead() { FEngine->SweepDead(); }

void TCustomDXSpriteEngine::DrawSprites() {
  if (FDXDraw != nullptr && FDXDraw->Initialized()) FEngine->DrawSprites();
}

void TCustomDXSpriteEngine::DisplayNotify(TDisplayNotice Notice) {
  switch (Notice) {
    case TDisplayNotice::Destroying:
      // The display is going and its surface with it; it drops its listeners itself.
      FDXDraw = nullptr;
      FEngine->SetTargetSurface(nullptr);
      break;
    case TDisplayNotice::Initialized:
      if (FDXDraw != nullptr) FEngine->SetTargetSurface(FDXDraw->Surface());
      break;
    case TDisplayNotice::Finalized:
      FEngine->SetTargetSurface(nullptr);
      break;
    default:
      break;
  }
}
