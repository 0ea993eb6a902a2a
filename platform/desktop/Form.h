// The base of the main form: its border style and the placement of its window, which is
// saved before going full screen and given back when the window returns.
#pragma once

#include "platform/desktop/System.h"

class TDXForm {
 public:
  explicit TDXForm(ISystem& System) : FSystem(System) {}
  virtual ~TDXForm() = default;

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  // Changing the style keeps the window's outer size and position.
  void SetBorderStyle(TBorderStyle Value);

  // Asks the window for its placement and keeps it when that succeeds.
  void SaveWindowPlacement();
  // Gives a kept placement back to the window and forgets it; nothing when none is kept.
  void RestoreWindowPlacement();
  bool PlacementStored() const { return FPlacementStored; }

 private:
  ISystem& FSystem;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  TWindowPlacement FPlacement;
  bool FPlacementStored = false;
};
