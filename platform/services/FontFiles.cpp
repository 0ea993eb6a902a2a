/*
 * Picks the font finder at run time: one fixed face file for every name, or the system's own.
 */
#include "platform/services/FontFiles.h"

#include <cstdlib>

namespace {

class TOneFaceFinder : public TFontFinder {
 public:
  explicit TOneFaceFinder(std::string File) : FFile(std::move(File)) {}
  TFaceFile Find(const std::string&) override { return TFaceFile{FFile, 0}; }

 private:
  std::string FFile;
};

}  // namespace

std::unique_ptr<TFontFinder> CreateFontFinder() {
  const char* file = std::getenv("SNEZHKI_FONT_FILE");
  // A variable that is set but empty counts as unset.
  if (file && *file) return std::make_unique<TOneFaceFinder>(file);
  return CreateSystemFontFinder();
}
