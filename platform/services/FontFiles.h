// Where the face for a font name lives on this system: a font file, and the face's index in
// it (a collection holds several). Every text the game writes is Russian, so the face must
// have Cyrillic letters: where the named face is missing or has none, the system's best
// face that has them stands in.
#pragma once

#include <memory>
#include <string>

struct TFaceFile {
  std::string File;  // UTF-8
  int Index = 0;
};

class TFontFinder {
 public:
  virtual ~TFontFinder() = default;
  // Raises Exception when no face at all can be found.
  virtual TFaceFile Find(const std::string& Name) = 0;
};

// The finder of this system (CreateSystemFontFinder), unless the environment variable
// SNEZHKI_FONT_FILE names a face file: then that face stands in for every name, so that the
// reference replays draw the same pictures on every machine and system.
std::unique_ptr<TFontFinder> CreateFontFinder();

// fontconfig on Linux, the system's fonts on Windows.
std::unique_ptr<TFontFinder> CreateSystemFontFinder();
