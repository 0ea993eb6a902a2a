// The file helpers that are the same on every system; the rest is in posix/ or windows/.
#include "platform/services/Files.h"

#include <cstdint>

#include "platform/base/Exception.h"

bool ForceDirectories(const std::string& Path) noexcept {
  int ignored = 0;
  return ForceDirectories(Path, ignored);
}

std::string ReadWholeFile(const std::string& Path) { return ReadFileStart(Path, SIZE_MAX); }

void ThrowCreateFileError(const std::string& Path, int ErrorCode) {
  throw EFCreateError("Cannot create file \"" + Path + "\". " + OSErrorDescription(ErrorCode));
}

void ThrowOpenFileError(const std::string& Path, int ErrorCode) {
  throw EFOpenError("Cannot open file \"" + Path + "\". " + OSErrorDescription(ErrorCode));
}
