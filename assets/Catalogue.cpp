#include "assets/Catalogue.h"

#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "assets/EmbeddedPictures.h"
#include "platform/Picture.h"
#include "platform/Thread.h"

std::span<const uint8_t> CatalogueData(size_t Index) {
  // In the order of CatalogueEntries; both come from pictures.list.
  static const std::array<std::span<const uint8_t>, CatalogueEntries.size()> data = EmbeddedPictures();
  return data.at(Index);
}

namespace {

using TItems = std::vector<std::unique_ptr<TPictureCollectionItem>>;

// The twenty items, decoded; made ready for the display too when Prepare is set.
TItems DecodeCatalogue(bool Prepare) {
  TItems items;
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

std::mutex StartedMutex;
std::future<TItems> Started;

}  // namespace

void StartDecodingCatalogue() {
  const std::lock_guard lock(StartedMutex);
  // Done ahead, the display's preparation of the pictures is off the start-up's path too.
  if (Started.valid()) return;
  try {
    Started = std::async(std::launch::async, [] {
      const TThreadScope scope;
      return DecodeCatalogue(true);
    });
  } catch (const std::system_error&) {
    // No thread to be had: LoadCatalogue decodes the pictures itself, as it would anyway.
  }
}

void LoadCatalogue(TPictureCollection& Items) {
  std::future<TItems> started;
  {
    const std::lock_guard lock(StartedMutex);
    started = std::move(Started);
  }
  TItems items = started.valid() ? started.get() : DecodeCatalogue(false);
  for (auto& item : items) Items.Add(std::move(item));
}
