// The game's pictures, each drawn at its exact size. Keyed pictures come back with
// everything outside the figure set to their key.
#pragma once

#include <span>
#include <string>

#include "assets/art/Raster.h"

TImage DrawMouse(TRGB Key);
TImage DrawBackground();
TImage DrawSnowflake(TRGB Key);
TImage DrawForeground(TRGB Key);
TImage DrawSnowman(TRGB Key, bool Hit);
TImage DrawSnowball(int Width, int Height, TRGB Key);
TImage DrawSplash(int Stage, TRGB Key);  // Stage 1 to 3
TImage DrawTitle(TRGB Sky);
TImage DrawPanel(TRGB Key);

// The desktop icon at Size x Size: the same snowball, round, on a transparent square with its
// edge left soft (no key), written as a PNG with alpha.
void WriteIcon(int Size, const std::string& Path);

// The icon of a home screen (a web app's "maskable" icon) at Size x Size: that snowball,
// smaller, in the middle of an opaque square of Background, so that whatever shape a phone
// cuts the icon into keeps the whole ball. Written as a PNG.
void WriteMaskableIcon(int Size, TRGB Background, const std::string& Path);

// The Windows icon file: that snowball drawn at each of Sizes (up to 256) in the order given,
// as Windows wants it: 32-bit DIBs with their mask, and a PNG at 256 pixels.
void WriteWindowsIcon(std::span<const int> Sizes, const std::string& Path);
