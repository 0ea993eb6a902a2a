// The desktop on a real window, through SDL2: borderless desktop full screen with the drawing
// surface scaled to fit behind black bars, or a sizeable window with the surface unscaled and
// centred. Only this folder sees SDL; the program gets the backend as an ISystem.
#pragma once

#include <memory>

#include "platform/desktop/System.h"

// Starts SDL's video; raises EDisplayError when there is no usable display.
std::unique_ptr<ISystem> CreateSdlSystem();
