#include "platform/services/Files.h"

// windows.h first: the headers after it build on its types.
#include <windows.h>
// Then the rest of the system's and the C library's.
#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string_view>

#include "platform/base/Exception.h"
#include "platform/services/windows/Paths.h"
#include "platform/services/windows/WideText.h"

namespace {

int LastError() { return static_cast<int>(::GetLastError()); }

// Closes a handle of the system on every way out.
class THandle {
 public:
  explicit THandle(HANDLE Handle) : FHandle(Handle) {}
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  ~THandle() {
    if (Valid()) ::CloseHandle(FHandle);
  }
  HANDLE Get() const { return FHandle; }
  bool Valid() const { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }

 private:
  HANDLE FHandle;
};

// Closes a descriptor of the C library, and the handle it owns, on every way out.
class TDescriptor {
 public:
  explicit TDescriptor(int Descriptor) : FDescriptor(Descriptor) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (FDescriptor >= 0) ::_close(FDescriptor);
  }
  int Get() const { return FDescriptor; }
  HANDLE Handle() const { return reinterpret_cast<HANDLE>(::_get_osfhandle(FDescriptor)); }
  // Closes now and answers whether the system reported an error.
  bool Close() {
    const int descriptor = FDescriptor;
    FDescriptor = -1;
    return ::_close(descriptor) == 0;
  }

 private:
  int FDescriptor;
};

// Where a path's last part begins: after its last separator, or at 0.
size_t NameStart(std::wstring_view Path) {
  const size_t cut = Path.find_last_of(L"\\/");
  return cut == std::wstring_view::npos ? 0 : cut + 1;
}

// Names as NTFS and FAT compare them: in any case.
std::wstring Upper(std::wstring_view Text) {
  if (Text.empty()) return {};
  std::wstring upper(Text);
  ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, Text.data(), static_cast<int>(Text.size()),
                  upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  return upper;
}

// The names of the temporary files beside a file called FileName: ".<FileName>.tmp<pid>-<n>".
std::wstring TemporaryPrefix(std::wstring_view FileName) {
  std::wstring prefix = L".";
  prefix += FileName;
  prefix += L".tmp";
  return prefix;
}

// Opens a fresh file beside Path, as a descriptor of the C library, so that a TWriteFunction
// writes to it as it does on Linux; its name is kept in Name. Throws EFCreateError for Shown,
// the name the caller knows the file by.
int CreateTemporaryBeside(const std::wstring& Path, std::wstring& Name, const std::string& Shown) {
  const std::wstring prefix = Path.substr(0, NameStart(Path)) +
                              TemporaryPrefix(Path.substr(NameStart(Path))) +
                              std::to_wstring(::GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = prefix + std::to_wstring(attempt);
    // Shared with nobody: it is ours alone until it takes the file's place.
    HANDLE handle =
        ::CreateFileW(Name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const int error = LastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      ThrowCreateFileError(Shown, error);
    }
    const int descriptor = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) {
      ::CloseHandle(handle);
      ::DeleteFileW(Name.c_str());
      ThrowCreateFileError(Shown, ERROR_TOO_MANY_OPEN_FILES);
    }
    return descriptor;
  }
  ThrowCreateFileError(Shown, ERROR_FILE_EXISTS);
}

// True when Name is one of CreateTemporaryBeside's names for the file called FileName, in
// any case; its process id goes to Pid.
bool IsTemporaryName(const std::wstring& Name, const std::wstring& FileName, DWORD& Pid) {
  const std::wstring prefix = Upper(TemporaryPrefix(FileName));
  const std::wstring name = Upper(Name);
  if (!name.starts_with(prefix)) return false;
  const std::wstring_view rest = std::wstring_view(name).substr(prefix.size());
  const size_t dash = rest.find(L'-');
  // A process id has at most 10 digits here (it is a 32-bit number).
  if (dash == std::wstring_view::npos || dash == 0 || dash > 10 || dash + 1 == rest.size()) return false;
  auto allDigits = [](std::wstring_view Text) {
    return std::all_of(Text.begin(), Text.end(), [](wchar_t C) { return C >= L'0' && C <= L'9'; });
  };
  if (!allDigits(rest.substr(0, dash)) || !allDigits(rest.substr(dash + 1))) return false;
  const unsigned long long pid = std::stoull(std::wstring(rest.substr(0, dash)));
  if (pid == 0 || pid > ULONG_MAX) return false;
  Pid = static_cast<DWORD>(pid);
  return true;
}

// Whether the process Pid may still run. A process we may not look at runs; one that has
// ended but is still held by someone else's handle does not.
bool ProcessRuns(DWORD Pid) {
  THandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Pid));
  if (!process.Valid()) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD code = 0;
  return !::GetExitCodeProcess(process.Get(), &code) || code == STILL_ACTIVE;
}

// A save killed between creating and renaming its temporary file leaves it behind for good.
// Before a save we remove such files of the same target whose process is gone. A file of a
// process that still runs may be another copy of the game saving right now, so it stays;
// anything else in the folder is not ours to touch. Failures change nothing about the save.
void RemoveStaleTemporaries(const std::wstring& Path) noexcept {
  try {
    const std::wstring folder = Path.substr(0, NameStart(Path));
    const std::wstring fileName = Path.substr(NameStart(Path));
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileExW((folder + TemporaryPrefix(fileName) + L"*").c_str(), FindExInfoBasic,
                                       &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      DWORD pid = 0;
      if (!IsTemporaryName(found.cFileName, fileName, pid)) continue;
      const DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
      if ((found.dwFileAttributes & notPlain) != 0 || ProcessRuns(pid)) continue;
      ::DeleteFileW((folder + found.cFileName).c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  } catch (...) {
  }
}

// Removes the temporary file unless it has been renamed into place. Windows does not remove
// a file that is still open, so this ends after the file's descriptor.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::wstring Name) : FName(std::move(Name)) {}
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  ~TTemporaryFile() {
    if (!FKept) ::DeleteFileW(FName.c_str());
  }
  void Keep() { FKept = true; }

 private:
  std::wstring FName;
  bool FKept = false;
};

bool FlushFailed(HANDLE Handle) {
  if (::FlushFileBuffers(Handle)) return false;
  // A file system or device that cannot flush has still taken the bytes.
  return ::GetLastError() != ERROR_INVALID_FUNCTION;
}

}  // namespace

bool FileExists(const std::string& Path) {
  const std::wstring path = Widen(Path);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // Devices such as NUL and pipes have names too. Asking for no access at all opens a file
  // whatever another program shares of it.
  THandle file(::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return file.Valid() && ::GetFileType(file.Get()) == FILE_TYPE_DISK;
}

namespace {

// Makes the folder Path (no separator at its end) and its missing parents; the error code of
// the first step that fails, 0 when Path is a folder. A file where a folder should be is
// ERROR_DIRECTORY, "The directory name is invalid", as Windows says of a file used as one.
// Each parent is looked at first, from the top down: what CreateDirectoryW says of a folder
// below a file differs between systems.
int MakeFolder(const std::wstring& Path) {
  auto folderOrNot = [&](int Otherwise) -> int {
    const DWORD attributes = ::GetFileAttributesW(Path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Otherwise;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 0 : ERROR_DIRECTORY;
  };
  if (::GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES) return folderOrNot(0);
  // The parent, unless it is the root or a drive, which are there or cannot be made.
  std::wstring parent = Path.substr(0, NameStart(Path));
  while (!parent.empty() && IsSeparator(parent.back())) parent.pop_back();
  if (!parent.empty() && parent.back() != L':') {
    if (const int parentError = MakeFolder(parent); parentError != 0) return parentError;
  }
  if (::CreateDirectoryW(Path.c_str(), nullptr)) return 0;
  // It may have been made meanwhile by someone else.
  return folderOrNot(LastError());
}

}  // namespace

bool ForceDirectories(const std::string& Path, int& ErrorCode) noexcept {
  ErrorCode = ERROR_PATH_NOT_FOUND;  // an empty path names no folder, as CreateDirectoryW says
  try {
    std::wstring path = Widen(Path);
    while (path.size() > 1 && IsSeparator(path.back()) && path[path.size() - 2] != L':') path.pop_back();
    if (path.empty()) return false;
    ErrorCode = MakeFolder(path);
  } catch (...) {
    ErrorCode = ERROR_NOT_ENOUGH_MEMORY;
  }
  return ErrorCode == 0;
}

namespace {

// Writes every byte of Data to the descriptor Handle through Write (_write when empty).
void WriteAll(int Handle, const char* Data, size_t Count, const TWriteFunction& Write) {
  while (Count > 0) {
    const auto piece = static_cast<unsigned>(std::min<size_t>(Count, INT_MAX));
    ssize_t n = Write ? Write(Handle, Data, Count) : ::_write(Handle, Data, piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError("Stream write error");
    Data += n;
    Count -= static_cast<size_t>(n);
  }
}

// The attributes a rewrite in place would keep: the new file takes them from the old one.
// Read-only never comes: such a file is refused before.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The one way a file is replaced, all or nothing: Fill writes the new content into the
// temporary file's descriptor, which is then flushed and renamed over the file. The path
// itself is replaced: a symbolic link there becomes a file.
void ReplaceFileAtomic(const std::string& Path, const std::function<void(int Handle)>& Fill) {
  const std::wstring target = Widen(Path);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // Windows will not rename a file over a folder, nor over a read-only file ("Access is
  // denied"); say so before writing. (Wine lets root do the second.)
  if (exists && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
    ThrowCreateFileError(Path, ERROR_ACCESS_DENIED);
  // Renaming would replace a file that we may not write, or that another program keeps
  // others from writing, without asking; refuse as a rewrite would.
  if (exists) {
    THandle rewrite(::CreateFileW(target.c_str(), GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!rewrite.Valid()) ThrowCreateFileError(Path, LastError());
  }

  RemoveStaleTemporaries(target);
  std::wstring name;
  const int descriptor = CreateTemporaryBeside(target, name, Path);
  // Declared in this order, the file is closed before it is removed.
  TTemporaryFile temporary(name);
  TDescriptor file(descriptor);
  if (exists && (attributes & kKeptAttributes) != 0) {
    FILE_BASIC_INFO basic{};  // times of zero stay as they are
    basic.FileAttributes = (attributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    ::SetFileInformationByHandle(file.Handle(), FileBasicInfo, &basic, sizeof basic);
  }

  Fill(file.Get());
  if (FlushFailed(file.Handle()) || !file.Close()) throw EWriteError("Stream write error");

  // With MOVEFILE_WRITE_THROUGH the call returns once the rename is on the disk.
  if (!::MoveFileExW(name.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    ThrowCreateFileError(Path, LastError());
  temporary.Keep();
}

// Opens Path for reading; others may read it meanwhile, but not change it.
HANDLE OpenForReading(const std::string& Path) {
  return ::CreateFileW(Widen(Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Reads at most Count bytes into Buffer; the number read, 0 at the end. Throws EFOpenError.
size_t ReadSome(HANDLE File, char* Buffer, size_t Count, const std::string& Path) {
  DWORD got = 0;
  if (!::ReadFile(File, Buffer, static_cast<DWORD>(std::min<size_t>(Count, MAXDWORD)), &got, nullptr))
    ThrowOpenFileError(Path, LastError());
  return got;
}

}  // namespace

void WriteFileAtomic(const std::string& Path, std::string_view Data, const TWriteFunction& Write) {
  ReplaceFileAtomic(Path, [&](int Handle) { WriteAll(Handle, Data.data(), Data.size(), Write); });
}

namespace {

// Whether another program holds the file Path open and lets nobody remove or rename it.
bool InUse(const std::wstring& Path) {
  THandle file(::CreateFileW(Path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return !file.Valid() && ::GetLastError() == ERROR_SHARING_VIOLATION;
}

}  // namespace

void RenameFile(const std::string& OldPath, const std::string& NewPath) {
  const std::wstring oldPath = Widen(OldPath);
  const std::wstring newPath = Widen(NewPath);
  if (::MoveFileExW(oldPath.c_str(), newPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return;
  int error = LastError();
  // Of a file that another program holds open, a move may say no more than "Access is
  // denied" (wine always does); the player is better told that it is in use.
  if (error == ERROR_ACCESS_DENIED && (InUse(oldPath) || InUse(newPath))) error = ERROR_SHARING_VIOLATION;
  ThrowCreateFileError(NewPath, error);
}

namespace {

// The variable Name of the system's environment, as it is; empty when unset.
std::wstring EnvironmentVariable(const wchar_t* Name) {
  std::wstring value(64, L'\0');
  for (;;) {
    const DWORD length = ::GetEnvironmentVariableW(Name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the size asked for, with its terminating zero
  }
}

// The user's folder that the variable Variable names, or the system's own (Id) when it is
// unset, empty or relative, without trailing separators; empty when there is none. The
// variable names the same folder for every program the user starts, and lets a test or a
// portable set-up put it elsewhere. A relative one would depend on the folder the program was
// started from, so it is ignored, as XDG_DATA_HOME is on Linux.
std::wstring UserFolder(const wchar_t* Variable, REFKNOWNFOLDERID Id) {
  std::wstring folder = EnvironmentVariable(Variable);
  if (!IsAbsolute(folder)) folder = KnownFolder(Id);
  // Down to a drive's root (C:\ and no shorter) at most.
  while (folder.size() > 3 && IsSeparator(folder.back())) folder.pop_back();
  return folder;
}

}  // namespace

std::wstring KnownFolder(REFKNOWNFOLDERID Id) {
  PWSTR folder = nullptr;
  std::wstring result;
  if (SUCCEEDED(::SHGetKnownFolderPath(Id, KF_FLAG_DEFAULT, nullptr, &folder))) result = folder;
  ::CoTaskMemFree(folder);
  return result;
}

std::string UserDataHome() { return Narrow(UserFolder(L"APPDATA", FOLDERID_RoamingAppData)); }

std::vector<std::string> FormerUserDataFiles(const std::string& Folder, const std::string& Name) {
  std::vector<std::string> files;
  if (const std::wstring local = UserFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData); !local.empty()) {
    const std::string separator = IsSeparator(local.back()) ? "" : "\\";
    files.push_back(Narrow(local) + separator + "VirtualStore\\Program Files\\" + Folder + "\\" + Name);
  }
  files.push_back("c:\\program files\\" + Folder + "\\" + Name);
  return files;
}

std::string UserDataFile(const std::string& Folder, const std::string& Name) {
  const std::string home = UserDataHome();
  if (home.empty())
    throw EFCreateError("Cannot create file \"%APPDATA%\\" + Folder + "\\" + Name +
                        "\". There is no application data folder: APPDATA is not set and the user has none");
  return home + "\\" + Folder + "\\" + Name;
}

std::string OSErrorDescription(int ErrorCode) {
  PWSTR text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
      static_cast<DWORD>(ErrorCode), 0, reinterpret_cast<PWSTR>(&text), 0, nullptr);
  std::string description = length > 0 ? Narrow(std::wstring_view(text, length)) : std::string();
  ::LocalFree(text);
  while (!description.empty() &&
         (description.back() == '.' || description.back() == ' ' || description.back() == '\t' ||
          description.back() == '\r' || description.back() == '\n'))
    description.pop_back();
  if (description.empty()) description = "Unknown error " + std::to_string(ErrorCode);
  return description;
}

std::string ReadFileStart(const std::string& Path, size_t MaxBytes) {
  THandle file(OpenForReading(Path));
  if (!file.Valid()) ThrowOpenFileError(Path, LastError());
  std::string content;
  char buffer[4096];
  while (content.size() < MaxBytes) {
    const size_t got = ReadSome(file.Get(), buffer, std::min(MaxBytes - content.size(), sizeof buffer), Path);
    if (got == 0) break;
    content.append(buffer, got);
  }
  return content;
}

void CopyFileAtomic(const std::string& OldPath, const std::string& NewPath, const TWriteFunction& Write) {
  THandle source(OpenForReading(OldPath));
  if (!source.Valid()) ThrowOpenFileError(OldPath, LastError());
  ReplaceFileAtomic(NewPath, [&](int Handle) {
    std::string chunk(size_t{64} * 1024, '\0');
    for (;;) {
      const size_t got = ReadSome(source.Get(), chunk.data(), chunk.size(), OldPath);
      if (got == 0) break;
      WriteAll(Handle, chunk.data(), got, Write);
    }
  });
}

namespace {

// The name of the lock of the folder Path: one per folder however it is named (in any case,
// through a link or a mapped drive), so every copy of the game finds the same one. Empty
// where the folder cannot be opened, or is no folder.
std::wstring LockName(const std::string& Path) {
  THandle folder(::CreateFileW(Widen(Path.empty() ? "." : Path).c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!folder.Valid()) return {};
  BY_HANDLE_FILE_INFORMATION information{};
  if (!::GetFileInformationByHandle(folder.Get(), &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return {};
  std::wstring finalPath(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleW(
        folder.Get(), finalPath.data(), static_cast<DWORD>(finalPath.size()), FILE_NAME_NORMALIZED);
    if (length == 0) return {};
    const bool fits = length < finalPath.size();
    finalPath.resize(length);
    if (fits) break;
  }
  // A mutex's name has no room for a long path, and no backslashes after its namespace: the
  // path goes in as its 64-bit FNV-1a hash.
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : Upper(finalPath)) {
    hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ull;
  }
  wchar_t digits[17];
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[i] = L"0123456789ABCDEF"[hash & 15];
  digits[16] = L'\0';
  return std::wstring(L"Local\\Snezhki.FolderLock.") + digits;
}

}  // namespace

TFolderLock::TFolderLock(const std::string& Path, std::chrono::milliseconds MaxWait) {
  // Windows has no lock on a folder, and a lock file beside the shared one is not wanted: a
  // mutex named after the folder stands in. It is the session's, so every copy of the game
  // the user runs meets it.
  const std::wstring name = LockName(Path);
  if (name.empty()) return;
  HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return;
  const auto wait = std::clamp<std::chrono::milliseconds::rep>(MaxWait.count(), 0, INFINITE - 1);
  // WAIT_ABANDONED: a copy died holding it, and now it is ours.
  const DWORD result = ::WaitForSingleObject(mutex, static_cast<DWORD>(wait));
  if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
    FHandle = reinterpret_cast<std::intptr_t>(mutex);
    return;
  }
  ::CloseHandle(mutex);
}

TFolderLock::~TFolderLock() {
  if (!Held()) return;
  const auto mutex = reinterpret_cast<HANDLE>(FHandle);
  ::ReleaseMutex(mutex);
  ::CloseHandle(mutex);
}
