// The game's pictures, in the order of the image list. Each entry gives the settings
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

// CatalogueEntries, a std::array of TCatalogueEntry: one entry for each line of
// assets/pictures.list, in its order. Generated when the build is configured.
#include "assets/CatalogueList.h"

// The picture's file under assets/pictures/: its name with ".jpg" or ".bmp".
inline std::string CatalogueFileName(const TCatalogueEntry& Entry) {
  return std::string(Entry.Name) + (Entry.IsJPEG ? ".jpg" : ".bmp");
}

// The embedded file of CatalogueEntries[Index], as stored.
std::span<const uint8_t> CatalogueData(size_t Index);

// Decodes every picture and adds it to Items, in list order, with its name and key.
// A picture that fails to decode raises EPictureCollectionError.
void LoadCatalogue(TPictureCollection& Items);

// Starts decoding the whole catalogue on a thread of its own, so that the work runs while
// the program opens its display; the pictures are prepared for the display there as well
// (PrepareAhead). The next LoadCatalogue then takes those pictures (and their error, if one
// failed) instead of decoding again. A second start before that does nothing.
void StartDecodingCatalogue();
