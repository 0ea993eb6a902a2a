// The parts of the scratch folders that Linux does its own way.
#include "harness/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <filesystem>

#include "platform/base/Exception.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

TScopedEnv::TScopedEnv(const std::string& Name, const char* Value) : FName(Name) {
  if (const char* old = std::getenv(Name.c_str())) FOld = old;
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
  std::string pattern = (fs::temp_directory_path() / "snezhki-scratch-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw EFCreateError("Cannot create folder \"" + pattern + "\". " + OSErrorDescription(errno));
  FPath = pattern;
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  // A test may have taken write permission away from the folder or from a folder in it.
  for (auto it = fs::recursive_directory_iterator(FPath, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(FPath, ignored);
}
