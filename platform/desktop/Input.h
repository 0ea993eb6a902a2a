// What the player does, as the desktop hands it to the form: input events, the shift keys and
// mouse buttons held meanwhile, and the key codes the game looks at.
#pragma once

#include <cstdint>

// Shift keys and mouse buttons held during an input event.
enum TShiftFlag : uint32_t {
  ssShift = 1u << 0,
  ssAlt = 1u << 1,
  ssCtrl = 1u << 2,
  ssLeft = 1u << 3,
  ssRight = 1u << 4,
  ssMiddle = 1u << 5,
  ssDouble = 1u << 6,
};
using TShiftState = uint32_t;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual-key codes the game looks at.
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_ESCAPE = 27;

// One event of the window, as a backend hands it on.
struct TInputEvent {
  enum class TKind {
    MouseMove,
    MouseDown,
    MouseUp,
    KeyDown,
    Quit,          // the window's close command
    SurfacesLost,  // the presentation lost its textures or device
  };
  TKind Kind = TKind::MouseMove;
  // Mouse events: position in drawing-surface pixels (the backend maps window pixels).
  int32_t X = 0;
  int32_t Y = 0;
  TMouseButton Button = TMouseButton::mbLeft;
  int32_t Clicks = 1;  // 2 for the second press of a double click
  bool Inside = true;  // the pointer is over the game's drawing area (the window's client area)
  uint16_t Key = 0;    // KeyDown: virtual-key code
  TShiftState Shift = 0;
};
