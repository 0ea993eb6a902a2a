// The game's pictures, in the order of the image list. Each entry gives the settings
// of its list item; the picture files themselves (assets/pictures/) are embedded in the
// program, and DecodeCatalogue decodes them into items of a picture collection.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Picture.h"
#include "platform/pixels/Colour.h"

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

using TCatalogueItems = std::vector<std::unique_ptr<TPictureCollectionItem>>;

// Decodes every picture into an item, in list order, with its name and key. With Prepare,
// each is made ready for the display as well (PrepareAhead): start-up decodes the pictures
// ahead on a thread of its own (shell/PictureLoading.h), and that work is then off its path
// too. A picture that fails to decode raises EPictureCollectionError.
TCatalogueItems DecodeCatalogue(bool Prepare);

// Decodes every picture and adds it to Items, in list order, with its name and key.
// A picture that fails to decode raises EPictureCollectionError.
void LoadCatalogue(TPictureCollection& Items);
