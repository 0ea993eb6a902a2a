#include "platform/services/FontFiles.h"

#include <fontconfig/fontconfig.h>

#include "platform/base/Exception.h"

namespace {

struct TPatternDestroyer {
  void operator()(FcPattern* Pattern) const { FcPatternDestroy(Pattern); }
};
using TPatternPtr = std::unique_ptr<FcPattern, TPatternDestroyer>;

struct TLangSetDestroyer {
  void operator()(FcLangSet* LangSet) const { FcLangSetDestroy(LangSet); }
};

struct TConfigDestroyer {
  void operator()(FcConfig* Config) const { FcConfigDestroy(Config); }
};
using TConfigPtr = std::unique_ptr<FcConfig, TConfigDestroyer>;

TFaceFile MatchFace(FcConfig* Config, const std::string& Name) {
  TPatternPtr pattern(FcPatternCreate());
  if (!pattern) throw Exception("Out of memory while looking for the font \"" + Name + "\"");
  const auto* family = reinterpret_cast<const FcChar8*>(Name.c_str());
  FcPatternAddString(pattern.get(), FC_FAMILY, family);
  // Without this, a missing casual face falls to the "cursive" faces, which are script faces
  // that a 16-pixel number line cannot afford.
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // The game writes Russian: a face without Cyrillic would show boxes.
  const auto* russian = reinterpret_cast<const FcChar8*>("ru");
  if (const FcCharSet* letters = FcLangGetCharSet(russian)) {
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, letters);
  }
  std::unique_ptr<FcLangSet, TLangSetDestroyer> langs(FcLangSetCreate());
  if (langs) {
    FcLangSetAdd(langs.get(), russian);
    FcPatternAddLangSet(pattern.get(), FC_LANG, langs.get());
  }
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  FcConfigSubstitute(Config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  TPatternPtr match(FcFontMatch(Config, pattern.get(), &result));
  FcChar8* file = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
    throw Exception("No font found for \"" + Name + "\"; install a font such as DejaVu Sans");
  }
  TFaceFile face;
  face.File = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.Index) != FcResultMatch) face.Index = 0;
  return face;
}

class TFontconfigFinder : public TFontFinder {
 public:
  TFaceFile Find(const std::string& Name) override {
    if (!FConfig) {
      FConfig.reset(FcInitLoadConfigAndFonts());
      if (!FConfig) throw Exception("Cannot read the font configuration");
    }
    return MatchFace(FConfig.get(), Name);
  }

 private:
  // A configuration of our own rather than fontconfig's process-wide one, which is never
  // given back and which leak checkers rightly report.
  TConfigPtr FConfig;
};

}  // namespace

std::unique_ptr<TFontFinder> CreateSystemFontFinder() { return std::make_unique<TFontconfigFinder>(); }
