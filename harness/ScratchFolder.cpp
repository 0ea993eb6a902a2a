/*
 * Path helpers and the file side of the scratch folders: strings are UTF-8 outside and become
 * fs::path only for the filesystem calls.
 */
#include "harness/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/SystemFacts.h"

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& Utf8) { return fs::path(std::u8string(Utf8.begin(), Utf8.end())); }

std::string Utf8FromPath(const fs::path& Path) {
  const std::u8string utf8 = Path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string JoinPath(std::initializer_list<std::string> Parts) {
  fs::path joined;
  // The /= operator starts afresh at an absolute part: on Linux "a" and "/b" give "/b".
  for (const std::string& part : Parts) joined /= PathFromUtf8(part);
  return Utf8FromPath(joined);
}

std::string TScratchFolder::At(const std::string& Name) const { return JoinPath({FPath, Name}); }

void TScratchFolder::Put(const std::string& Path, const std::string& Bytes) {
  std::error_code ignored;
  fs::create_directories(PathFromUtf8(Path).parent_path(), ignored);
  std::ofstream(PathFromUtf8(Path), std::ios::binary) << Bytes;
}

std::string TScratchFolder::Get(const std::string& Path) {
  std::ifstream in(PathFromUtf8(Path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> TScratchFolder::Names(const std::string& Folder) {
  std::vector<std::string> result;
  for (const auto& e : fs::directory_iterator(PathFromUtf8(Folder)))
    result.push_back(Utf8FromPath(e.path().filename()));
  // directory_iterator promises no order, so sorting makes the lists comparable.
  std::sort(result.begin(), result.end());
  return result;
}

// FFolder is declared before FEnv, so the folder exists when its path is read here, and the
// variable's object is destroyed before the folder's.
TScratchDataHome::TScratchDataHome() : FEnv(kDataHomeVariable, FFolder.Path().c_str()) {}

std::string TScratchDataHome::File() const { return JoinPath({Folder(), "snow.bmp"}); }
