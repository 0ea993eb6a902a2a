#include "harness/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/System.h"

namespace fs = std::filesystem;

// Paths go through std::filesystem::path, which takes and gives UTF-8 on both systems; a
// stream opened with a plain string would take the ANSI code page on Windows.

std::string TScratchFolder::At(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }

void TScratchFolder::Put(const std::string& Path, const std::string& Bytes) {
  std::error_code ignored;
  fs::create_directories(fs::path(Path).parent_path(), ignored);
  std::ofstream(fs::path(Path), std::ios::binary) << Bytes;
}

std::string TScratchFolder::Get(const std::string& Path) {
  std::ifstream in(fs::path(Path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> TScratchFolder::Names(const std::string& Folder) {
  std::vector<std::string> result;
  for (const auto& e : fs::directory_iterator(Folder)) result.push_back(e.path().filename().string());
  std::sort(result.begin(), result.end());
  return result;
}

TScratchDataHome::TScratchDataHome() : FEnv(kDataHomeVariable, FFolder.Path().c_str()) {}

std::string TScratchDataHome::File() const { return (fs::path(Folder()) / "snow.bmp").string(); }
