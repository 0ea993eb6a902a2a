/*
 * Brings about file failures on Linux with permission bits, a FIFO, a tmpfs mount and a file size
 * limit, and reports the errno value to expect from them. Functions that tell why a fault cannot
 * be staged return an empty string when it can. The classes hold a fault for a scope: what they
 * changed is put back in the destructor, so the object must outlive the operation under test.
 */
#include "harness/FileFaults.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads errno, so it has to follow the failed call before another call can change it.
[[noreturn]] void ThrowSystemError(const std::string& What) {
  throw std::system_error(errno, std::generic_category(), What);
}

constexpr fs::perms kUnusualPermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

}  // namespace

ssize_t RawWrite(int Handle, const void* Data, size_t Count) { return ::write(Handle, Data, Count); }

std::string MakeNeitherFileNorFolder(const std::string& Folder) {
  const std::string path = (fs::path(Folder) / "pipe").string();
  if (::mkfifo(path.c_str(), 0600) != 0) ThrowSystemError("mkfifo " + path);
  return path;
}

void GiveUnusualSettings(const std::string& Path) { fs::permissions(Path, kUnusualPermissions); }

// Compares the whole permission set with 0640, so one bit more or less counts as lost settings.
bool HasUnusualSettings(const std::string& Path) {
  return fs::status(Path).permissions() == kUnusualPermissions;
}

std::string WhyFilesCannotBeProtected() {
  return ::geteuid() == 0 ? "permission bits stop nothing for root" : "";
}

void ProtectFromWriting(const std::string& Path) { fs::permissions(Path, fs::perms::owner_read); }

TUnreadableFile::TUnreadableFile(const std::string& Path) {
  // Opened before its permissions go, so that they can be given back wherever it is then.
  const int handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0 || ::fchmod(handle, 0) != 0) ThrowSystemError("cannot take the permissions of " + Path);
  FHandle = handle;
}

// Works through the open handle, so a rename in between does not matter. The file ends up as 0600,
// not with the mode it had before.
TUnreadableFile::~TUnreadableFile() {
  ::fchmod(static_cast<int>(FHandle), S_IRUSR | S_IWUSR);
  ::close(static_cast<int>(FHandle));
}

int TUnreadableFile::ErrorCode() const { return EACCES; }

TFileInUse::TFileInUse(const std::string&) : FHandle(-1) {}
TFileInUse::~TFileInUse() = default;
std::string TFileInUse::WhyNot() {
  return "Linux has no sharing modes: nothing another program holds open stops a save";
}
int TFileInUse::ErrorCode() { return 0; }

// Read and execute still let the owner list and enter the folder, but making an entry needs the
// write bit. Returns the error to expect, or 0 for root, whom the bits do not stop.
int ForbidMakingIn(const std::string& Path) {
  if (::geteuid() == 0) return 0;
  fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_exec);
  return EACCES;
}

// A file replaced by a rename shows another inode number; one rewritten in place keeps it but
// shows in its size or modification time.
TFileIdentity FileIdentity(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) ThrowSystemError("stat " + Path);
  return {st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

TSmallFileSystem::TSmallFileSystem(const std::string& Path, const std::string& Options) : FPath(Path) {
  if (::geteuid() != 0) return;
  // Done once per process and remembered for later objects. The private namespace keeps the mount
  // out of the rest of the system's view, and without MS_PRIVATE it could spread back.
  static const bool unshared =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  FMounted = unshared && ::mount("snezhki-test", Path.c_str(), "tmpfs", 0, Options.c_str()) == 0;
}

TSmallFileSystem::~TSmallFileSystem() {
  // MNT_DETACH takes the mount away even while a file on it is still open, where a plain unmount
  // would fail as busy.
  if (FMounted) ::umount2(FPath.c_str(), MNT_DETACH);
}

int TSmallFileSystem::FillBytes(const std::string& File) const {
  const int handle = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0) return errno;
  const std::vector<char> block(4096, 'x');
  while (::write(handle, block.data(), block.size()) > 0) {
  }
  // Saved before close, which may change errno.
  const int error = errno;
  ::close(handle);
  return error;
}

// Makes empty files Prefix0, Prefix1 and so on until one cannot be made, and returns that error.
// They use up inodes rather than space, so the mount options must set a limit.
int TSmallFileSystem::FillInodes(const std::string& Prefix) const {
  for (int i = 0;; ++i) {
    const int handle = ::open((Prefix + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (handle < 0) return errno;
    ::close(handle);
  }
}

struct TFileSizeLimit::TOld {
  rlimit Limit{};
  void (*Handler)(int) = nullptr;
};

TFileSizeLimit::TFileSizeLimit() = default;
TFileSizeLimit::~TFileSizeLimit() { Undo(); }

std::string TFileSizeLimit::WhyNot() { return ""; }

bool TFileSizeLimit::Apply() {
  auto old = std::make_unique<TOld>();
  ::getrlimit(RLIMIT_FSIZE, &old->Limit);
  // Ignored before the limit drops, since the signal's default action would end the process at the
  // first write.
  old->Handler = std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
  rlimit none = old->Limit;
  // Lowers the soft limit alone; with the hard limit kept, Undo may raise it again without
  // privileges.
  none.rlim_cur = 0;
  if (::setrlimit(RLIMIT_FSIZE, &none) != 0) {
    std::signal(SIGXFSZ, old->Handler);
    return false;
  }
  FOld = std::move(old);
  return true;
}

void TFileSizeLimit::Undo() {
  if (!FOld) return;
  ::setrlimit(RLIMIT_FSIZE, &FOld->Limit);
  // The limit goes back first, so no write meets the zero limit with the old handler in place.
  std::signal(SIGXFSZ, FOld->Handler);
  FOld.reset();
}
