// The game's twenty pictures, in the order of the image list. Each entry gives the settings
// of its list item; the picture files themselves (assets/pictures/) are embedded in the
// program, and LoadCatalogue decodes them into a picture collection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/Types.h"

class TPictureCollection;

struct TCatalogueEntry {
  std::string_view Name;
  bool IsJPEG;            // the title picture; every other picture is a 24-bit DIB
  bool Transparent;       // the key is applied when drawing
  TRGB TransparentColor;  // the key; the pixel-exact test treats it as empty in every case
};

// clang-format off
inline constexpr std::array<TCatalogueEntry, 20> CatalogueEntries{{
    {"Mouse",      false, true,  {192, 192, 192}},  // the crosshair, taken by position 0
    {"background", false, false, {255, 255, 255}},
    {"sneg",       false, true,  {0, 0, 0}},
    {"s1",         false, true,  {0, 0, 0}},
    {"Man",        false, true,  {0, 0, 0}},
    {"sn1",        false, true,  {255, 0, 0}},
    {"sn2",        false, true,  {255, 0, 0}},
    {"sn3",        false, true,  {255, 0, 0}},
    {"sn4",        false, true,  {255, 0, 0}},
    {"sn5",        false, true,  {255, 0, 0}},
    {"sn6",        false, true,  {255, 0, 0}},
    {"sn7",        false, true,  {255, 0, 0}},
    {"sn8",        false, true,  {255, 0, 0}},
    {"sn9",        false, true,  {255, 0, 0}},
    {"man2",       false, true,  {0, 0, 0}},
    {"111",        true,  false, {125, 195, 255}},  // drawn whole, yet its sky lets snowballs through
    {"222",        false, true,  {0, 0, 0}},
    {"ss1",        false, true,  {255, 0, 0}},
    {"ss2",        false, true,  {255, 0, 0}},
    {"ss3",        false, true,  {255, 0, 0}},
}};
// clang-format on

// The picture's file under assets/pictures/: its name with ".jpg" or ".bmp".
inline std::string CatalogueFileName(const TCatalogueEntry& Entry) {
  return std::string(Entry.Name) + (Entry.IsJPEG ? ".jpg" : ".bmp");
}

// The embedded file of entry Index (0 to 19), as stored.
std::span<const uint8_t> CatalogueData(size_t Index);

// Decodes every picture and adds it to Items, in list order, with its name and key.
// A picture that fails to decode raises EPictureCollectionError.
void LoadCatalogue(TPictureCollection& Items);

// Starts decoding the whole catalogue on a thread of its own, so that the work runs while
// the program opens its display; the pictures are prepared for the display there as well
// (PrepareAhead). The next LoadCatalogue then takes those pictures (and their error, if one
// failed) instead of decoding again. A second start before that does nothing.
void StartDecodingCatalogue();
