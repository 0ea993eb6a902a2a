// The parts of the scratch folders that Windows does its own way.
#include "harness/ScratchFolder.h"

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/Exception.h"
#include "platform/services/Files.h"
#include "platform/services/windows/WideText.h"

namespace fs = std::filesystem;

namespace {

// The variable Name of the system's environment; nullopt when it is not set.
std::optional<std::wstring> Variable(const std::wstring& Name) {
  std::wstring value(256, L'\0');
  for (;;) {
    ::SetLastError(ERROR_SUCCESS);
    const DWORD length =
        ::GetEnvironmentVariableW(Name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

}  // namespace

TScopedEnv::TScopedEnv(const std::string& Name, const char* Value) : FName(Name) {
  const std::wstring name = Widen(Name);
  if (const auto old = Variable(name)) FOld = Narrow(*old);
  ::SetEnvironmentVariableW(name.c_str(), Value ? Widen(Value).c_str() : nullptr);
}

TScopedEnv::~TScopedEnv() {
  ::SetEnvironmentVariableW(Widen(FName).c_str(), FOld ? Widen(*FOld).c_str() : nullptr);
}

TScratchFolder::TScratchFolder() {
  const fs::path temporary = fs::temp_directory_path();
  // A name of our own: the process, the time and a count, tried until one is free.
  static unsigned count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name = L"snezhki-scratch-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(::GetTickCount64() % 1000000) + L"-" + std::to_wstring(++count);
    const fs::path path = temporary / name;
    if (::CreateDirectoryW(path.c_str(), nullptr)) {
      FPath = path.string();
      return;
    }
    if (const DWORD error = ::GetLastError(); error != ERROR_ALREADY_EXISTS)
      throw EFCreateError("Cannot create folder \"" + path.string() + "\". " +
                          OSErrorDescription(static_cast<int>(error)));
  }
  throw EFCreateError("Cannot create folder in \"" + temporary.string() + "\". " +
                      OSErrorDescription(ERROR_ALREADY_EXISTS));
}

TScratchFolder::~TScratchFolder() {
  std::error_code ignored;
  // Windows removes no read-only file; a test may have made some.
  for (auto it = fs::recursive_directory_iterator(FPath, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    const DWORD attributes = ::GetFileAttributesW(it->path().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
      ::SetFileAttributesW(it->path().c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
  }
  fs::remove_all(FPath, ignored);
}
