#include "harness/ScratchFolder.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Exception.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

TScopedEnv::TScopedEnv(const std::string& Name, const char* Value) : FName(Name) {
  if (const char* Old = std::getenv(Name.c_str())) FOld = Old;
  if (Value) {
    ::setenv(Name.c_str(), Value, 1);
  } else {
    ::unsetenv(Name.c_str());
  }
}

TScopedEnv::~TScopedEnv() {
  if (FOld) {
    ::setenv(FName.c_str(), FOld->c_str(), 1);
  } else {
    ::unsetenv(FName.c_str());
  }
}

TScratchFolder::TScratchFolder() {
  std::string Pattern = (fs::temp_directory_path() / "snezhki-scratch-XXXXXX").string();
  if (::mkdtemp(Pattern.data()) == nullptr)
    throw EFCreateError("Cannot create folder \"" + Pattern + "\". " + OSErrorDescription(errno));
  FPath = Pattern;
}

TScratchFolder::~TScratchFolder() {
  std::error_code Ignored;
  // A test may have taken write permission away from the folder or from a folder in it.
  for (auto It = fs::recursive_directory_iterator(FPath, Ignored); It != fs::recursive_directory_iterator();
       It.increment(Ignored)) {
    if (It->is_directory(Ignored) && !It->is_symlink(Ignored))
      fs::permissions(It->path(), fs::perms::owner_all, fs::perm_options::add, Ignored);
  }
  fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, Ignored);
  fs::remove_all(FPath, Ignored);
}

std::string TScratchFolder::At(const std::string& Name) const { return (fs::path(FPath) / Name).string(); }

void TScratchFolder::Put(const std::string& Path, const std::string& Bytes) {
  std::error_code Ignored;
  fs::create_directories(fs::path(Path).parent_path(), Ignored);
  std::ofstream(Path, std::ios::binary) << Bytes;
}

std::string TScratchFolder::Get(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

std::vector<std::string> TScratchFolder::Names(const std::string& Folder) {
  std::vector<std::string> Result;
  for (const auto& E : fs::directory_iterator(Folder)) Result.push_back(E.path().filename().string());
  std::sort(Result.begin(), Result.end());
  return Result;
}

TScratchDataHome::TScratchDataHome() : FEnv("XDG_DATA_HOME", FFolder.Path().c_str()) {}
