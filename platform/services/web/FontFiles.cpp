// A page sees no fonts of the machine it runs on: the face for every name is the one the page
// brings along, DejaVu Sans with the characters of the score line, put into Emscripten's file
// system before the program starts (dist/web/Program.cmake makes it).
#include "platform/services/FontFiles.h"

namespace {

constexpr char kBundledFace[] = "/fonts/ScoreLine.ttf";

class TBundledFaceFinder : public TFontFinder {
 public:
  TFaceFile Find(const std::string&) override { return TFaceFile{kBundledFace, 0}; }
};

}  // namespace

std::unique_ptr<TFontFinder> CreateSystemFontFinder() { return std::make_unique<TBundledFaceFinder>(); }
