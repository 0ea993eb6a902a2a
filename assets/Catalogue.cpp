/*
 * Pairs each entry of CatalogueEntries with its embedded bytes by index and decodes the pair into
 * a picture item, keeping list order throughout.
 */
#include "assets/Catalogue.h"

#include "assets/EmbeddedPictures.h"

std::span<const uint8_t> CatalogueData(size_t Index) {
  // In the order of CatalogueEntries; both come from pictures.list.
  static const std::array<std::span<const uint8_t>, CatalogueEntries.size()> data = EmbeddedPictures();
  // An index past the list throws std::out_of_range.
  return data.at(Index);
}

TCatalogueItems DecodeCatalogue(bool Prepare) {
  TCatalogueItems items;
  items.reserve(CatalogueEntries.size());
  for (size_t i = 0; i < CatalogueEntries.size(); ++i) {
    const TCatalogueEntry& e = CatalogueEntries[i];
    const std::span<const uint8_t> bytes = CatalogueData(i);
    items.push_back(std::make_unique<TPictureCollectionItem>(std::string(e.Name),
                                                             e.IsJPEG ? DecodeJPEG(bytes) : DecodeDIB(bytes),
                                                             e.Transparent, e.TransparentColor));
    if (Prepare) items.back()->PrepareAhead();
  }
  return items;
}

void LoadCatalogue(TPictureCollection& Items) {
  // Decoding finishes before the first Add, so a picture that fails leaves Items as it was.
  for (auto& item : DecodeCatalogue(false)) Items.Add(std::move(item));
}
