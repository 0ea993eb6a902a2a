#include "shell/PictureLoading.h"

#include <future>
#include <mutex>
#include <system_error>
#include <utility>

#include "assets/Catalogue.h"
#include "platform/desktop/Picture.h"
#include "platform/services/Thread.h"

namespace {

std::mutex StartedMutex;
std::future<TCatalogueItems> Started;

}  // namespace

void StartDecodingPictures() {
  // Without threads LoadPictures decodes the pictures itself, as it would anyway.
  if constexpr (!kThreadsAvailable) return;
  const std::lock_guard lock(StartedMutex);
  // Done ahead, the display's preparation of the pictures is off the start-up's path too.
  if (Started.valid()) return;
  try {
    Started = std::async(std::launch::async, [] {
      const TThreadScope scope;
      return DecodeCatalogue(true);
    });
  } catch (const std::system_error&) {
    // No thread to be had: LoadPictures decodes the pictures itself, as it would anyway.
  }
}

void LoadPictures(TPictureCollection& Items) {
  std::future<TCatalogueItems> started;
  {
    const std::lock_guard lock(StartedMutex);
    started = std::move(Started);
  }
  TCatalogueItems items = started.valid() ? started.get() : DecodeCatalogue(false);
  for (auto& item : items) Items.Add(std::move(item));
}
