#include "platform/services/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/base/Exception.h"

namespace {

// strerror_r comes in two flavours (GNU returns the text, POSIX fills the buffer).
[[maybe_unused]] const char* ErrorText(int Result, const char* Buffer) {
  return Result == 0 ? Buffer : nullptr;
}
[[maybe_unused]] const char* ErrorText(const char* Result, const char*) { return Result; }

// Closes a descriptor on every way out.
class TFileHandle {
 public:
  explicit TFileHandle(int Handle) : FHandle(Handle) {}
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  ~TFileHandle() {
    if (FHandle >= 0) ::close(FHandle);
  }
  int Get() const { return FHandle; }
  // Closes now and answers whether the system reported an error.
  bool Close() {
    int handle = FHandle;
    FHandle = -1;
    return ::close(handle) == 0;
  }

 private:
  int FHandle;
};

// Opens a fresh file beside Path; its name is kept in Name. Throws EFCreateError for Shown,
// the name the caller knows the file by.
int CreateTemporaryBeside(const std::string& Path, std::string& Name, const std::string& Shown) {
  std::filesystem::path target(Path);
  std::filesystem::path folder = target.parent_path();
  // Appended piece by piece: gcc 12 at -O3 mistakes `"." + name` for an overlapping copy.
  std::string prefix = ".";
  prefix += target.filename().string();
  prefix += ".tmp" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    Name = (folder / (prefix + std::to_string(attempt))).string();
    int handle = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0) return handle;
    if (errno != EEXIST) ThrowCreateFileError(Shown, errno);
  }
  ThrowCreateFileError(Shown, EEXIST);
}

// The file a save to Path really replaces: Path itself, or, when Path is a symbolic link, the
// file at the end of its chain, so that the link stays a link (a player may keep the best
// score elsewhere). A relative link is read from the link's own folder. Only the last part of
// the path matters: rename works through linked folders. Throws EFCreateError naming Path for
// a chain that never ends, as open(2) would.
std::string FileBehindLinks(const std::string& Path) {
  std::filesystem::path current(Path);
  for (int level = 0; level < 40; ++level) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current.string();
    std::error_code ec;
    std::filesystem::path next = std::filesystem::read_symlink(current, ec);
    if (ec) ThrowCreateFileError(Path, ec.value());
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  ThrowCreateFileError(Path, ELOOP);
}

// True when Name is one of CreateTemporaryBeside's names for the file called FileName
// (".<FileName>.tmp<pid>-<n>"); its process id goes to Pid.
bool IsTemporaryName(const std::string& Name, const std::string& FileName, pid_t& Pid) {
  // Built piece by piece, as in CreateTemporaryBeside, for gcc 12 at -O3.
  std::string prefix = ".";
  prefix += FileName;
  prefix += ".tmp";
  if (!Name.starts_with(prefix)) return false;
  const std::string rest = Name.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == std::string::npos || dash == 0 || dash > 9 || dash + 1 == rest.size()) return false;
  auto allDigits = [](std::string_view Text) {
    for (char c : Text)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
  };
  if (!allDigits(std::string_view(rest).substr(0, dash)) ||
      !allDigits(std::string_view(rest).substr(dash + 1)))
    return false;
  Pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
  return Pid > 0;
}

// A save killed between creating and renaming its temporary file leaves it behind for good.
// Before a save we remove such files of the same target whose process is gone. A file of a
// process that still runs may be another copy of the game saving right now, so it stays;
// anything else in the folder is not ours to touch. Failures change nothing about the save.
void RemoveStaleTemporaries(const std::string& Path) noexcept {
  try {
    const std::filesystem::path target(Path);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string fileName = target.filename().string();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      pid_t pid = 0;
      if (!IsTemporaryName(it->path().filename().string(), fileName, pid)) continue;
      struct stat st {};
      if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
      ::unlink(it->path().c_str());
    }
  } catch (...) {
  }
}

// Removes the temporary file unless it has been renamed into place.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::string Name) : FName(std::move(Name)) {}
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;
  ~TTemporaryFile() {
    if (!FKept) ::unlink(FName.c_str());
  }
  void Keep() { FKept = true; }

 private:
  std::string FName;
  bool FKept = false;
};

bool FlushFailed(int Handle) {
  if (::fsync(Handle) == 0) return false;
  // A file system that cannot flush has still taken the bytes.
  return errno != EINVAL && errno != ENOSYS && errno != ENOTSUP;
}

}  // namespace

bool FileExists(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ForceDirectories(const std::string& Path, int& ErrorCode) noexcept {
  ErrorCode = ENOENT;  // an empty path names no folder, as mkdir(2) says
  if (Path.empty()) return false;
  try {
    std::error_code ec;
    std::filesystem::create_directories(Path, ec);
    std::error_code statError;
    if (std::filesystem::is_directory(Path, statError)) {
      ErrorCode = 0;
      return true;
    }
    // Something that is not a folder stands at Path (or on the way) when nothing else failed.
    // For a file at Path itself libstdc++ says so; libc++ (the web build's) passes on mkdir's
    // EEXIST, "File exists", which would tell the player nothing of why there is no folder.
    ErrorCode = ec ? ec.value() : statError ? statError.value() : ENOTDIR;
    if (ErrorCode == EEXIST) ErrorCode = ENOTDIR;
  } catch (...) {
    ErrorCode = ENOMEM;
  }
  return false;
}

namespace {

// Writes every byte of Data to Handle through Write (write(2) when empty).
void WriteAll(int Handle, const char* Data, size_t Count, const TWriteFunction& Write) {
  while (Count > 0) {
    ssize_t n = Write ? Write(Handle, Data, Count) : ::write(Handle, Data, Count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EWriteError("Stream write error");
    Data += n;
    Count -= static_cast<size_t>(n);
  }
}

// The one way a file is replaced, all or nothing: Fill writes the new content into the
// temporary file's handle, which is then flushed and renamed over the file.
void ReplaceFileAtomic(const std::string& Path, const std::function<void(int Handle)>& Fill) {
  // Every error still names Path, the file as the caller knows it.
  const std::string target = FileBehindLinks(Path);
  // Renaming would replace a write-protected file without asking; refuse as a rewrite would.
  struct stat st {};
  const bool replacing = ::stat(target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  if (replacing && ::access(target.c_str(), W_OK) != 0) ThrowCreateFileError(Path, errno);

  RemoveStaleTemporaries(target);
  std::string name;
  TFileHandle file(CreateTemporaryBeside(target, name, Path));
  TTemporaryFile temporary(name);
  // The new file takes the old one's permissions, as a rewrite in place would keep them.
  if (replacing) ::fchmod(file.Get(), st.st_mode & 07777);

  Fill(file.Get());
  if (FlushFailed(file.Get()) || !file.Close()) throw EWriteError("Stream write error");

  if (::rename(name.c_str(), target.c_str()) != 0) ThrowCreateFileError(Path, errno);
  temporary.Keep();

  // Make the rename itself durable; the content is already safe, so this is best effort.
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  TFileHandle dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

}  // namespace

void WriteFileAtomic(const std::string& Path, std::string_view Data, const TWriteFunction& Write) {
  ReplaceFileAtomic(Path, [&](int Handle) { WriteAll(Handle, Data.data(), Data.size(), Write); });
}

void RenameFile(const std::string& OldPath, const std::string& NewPath) {
  if (::rename(OldPath.c_str(), NewPath.c_str()) != 0) ThrowCreateFileError(NewPath, errno);
}

std::string UserDataHome() {
  // The base directory rules: a relative path in these variables is invalid and ignored.
  auto absolute = [](const char* Folder) { return Folder && Folder[0] == '/'; };
  std::string folder;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); absolute(xdg)) {
    folder = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!(home && *home)) {
      const struct passwd* user = ::getpwuid(::getuid());
      home = user ? user->pw_dir : nullptr;
    }
    if (!(home && *home)) return {};
    folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    folder += "/.local/share";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::vector<std::string> FormerUserDataFiles(const std::string&, const std::string&) { return {}; }

std::string UserDataFile(const std::string& Folder, const std::string& Name) {
  const std::string home = UserDataHome();
  if (home.empty())
    throw EFCreateError("Cannot create file \"~/.local/share/" + Folder + "/" + Name +
                        "\". There is no home folder: HOME is not set and the user has none");
  return home + "/" + Folder + "/" + Name;
}

std::string OSErrorDescription(int ErrorCode) {
  char buffer[256] = {};
  const char* text = ErrorText(::strerror_r(ErrorCode, buffer, sizeof buffer), buffer);
  std::string description = text ? text : "Unknown error " + std::to_string(ErrorCode);
  while (!description.empty() &&
         (description.back() == '.' || description.back() == ' ' || description.back() == '\t' ||
          description.back() == '\r' || description.back() == '\n'))
    description.pop_back();
  return description;
}

std::string ReadFileStart(const std::string& Path, size_t MaxBytes) {
  TFileHandle file(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) ThrowOpenFileError(Path, errno);
  std::string content;
  char buffer[4096];
  while (content.size() < MaxBytes) {
    const size_t want = MaxBytes - content.size() < sizeof buffer ? MaxBytes - content.size() : sizeof buffer;
    ssize_t n = ::read(file.Get(), buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOpenFileError(Path, errno);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  return content;
}

void CopyFileAtomic(const std::string& OldPath, const std::string& NewPath, const TWriteFunction& Write) {
  TFileHandle source(::open(OldPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) ThrowOpenFileError(OldPath, errno);
  ReplaceFileAtomic(NewPath, [&](int Handle) {
    std::string chunk(size_t{64} * 1024, '\0');
    for (;;) {
      ssize_t got = ::read(source.Get(), chunk.data(), chunk.size());
      if (got < 0) {
        if (errno == EINTR) continue;
        ThrowOpenFileError(OldPath, errno);
      }
      if (got == 0) break;
      WriteAll(Handle, chunk.data(), static_cast<size_t>(got), Write);
    }
  });
}

TFolderLock::TFolderLock(const std::string& Path, std::chrono::milliseconds MaxWait) {
  int handle = ::open(Path.empty() ? "." : Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  // flock(2) either waits without a limit or not at all, so a held lock is asked again after
  // short pauses that grow to a few hundredths of a second, until MaxWait is up.
  const auto deadline = std::chrono::steady_clock::now() + MaxWait;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
      FHandle = handle;
      return;
    }
    if (errno == EINTR) continue;
    const auto now = std::chrono::steady_clock::now();
    if (errno != EWOULDBLOCK || now >= deadline) break;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(32));
  }
  ::close(handle);
}

TFolderLock::~TFolderLock() {
  // Closing the only opening of the folder releases the lock.
  if (Held()) ::close(static_cast<int>(FHandle));
}
