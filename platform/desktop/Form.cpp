/*
 * Passes border style changes on and keeps at most one window placement; a failed save drops the
 * kept one as well.
 */
#include "platform/desktop/Form.h"

void TDXForm::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  FSystem.SetBorderStyle(Value);
}

void TDXForm::SaveWindowPlacement() {
  FPlacement.Length = 44;
  FPlacementStored = FSystem.GetWindowPlacement(FPlacement);
}

void TDXForm::RestoreWindowPlacement() {
  if (!FPlacementStored) return;
  FSystem.SetWindowPlacement(FPlacement);
  FPlacementStored = false;
}
