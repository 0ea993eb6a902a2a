// File faults in the web build's tests, which run under node on the machine's own files
// (NODERAWFS) through Emscripten's file layer: permission bits work as on Linux, for the user
// node runs as; named pipes, mounts and limits on file sizes are not to be had, and what
// cannot be brought about says why, for the test to skip with.
#include "harness/FileFaults.h"

#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr fs::perms kUnusualPermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;

}  // namespace

ssize_t RawWrite(int Handle, const void* Data, size_t Count) { return ::write(Handle, Data, Count); }

// No named pipes under Emscripten: the null device is neither file nor folder (as NUL is on
// Windows).
std::string MakeNeitherFileNorFolder(const std::string&) { return "/dev/null"; }

void GiveUnusualSettings(const std::string& Path) { fs::permissions(Path, kUnusualPermissions); }

bool HasUnusualSettings(const std::string& Path) {
  return fs::status(Path).permissions() == kUnusualPermissions;
}

// Emscripten tells every program it is root; under node the files are the machine's, and
// what counts is the user node runs as.
EM_JS(int, NodeRunsAsRoot, (), { return typeof process == "object" && process.getuid() == 0; });

std::string WhyFilesCannotBeProtected() {
  return NodeRunsAsRoot() ? "permission bits stop nothing for root" : "";
}

void ProtectFromWriting(const std::string& Path) { fs::permissions(Path, fs::perms::owner_read); }

TUnreadableFile::TUnreadableFile(const std::string& Path) {
  const int handle = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0 || ::fchmod(handle, 0) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot take the permissions of " + Path);
  FHandle = handle;
}
TUnreadableFile::~TUnreadableFile() {
  ::fchmod(static_cast<int>(FHandle), S_IRUSR | S_IWUSR);
  ::close(static_cast<int>(FHandle));
}
int TUnreadableFile::ErrorCode() const { return EACCES; }

// Held open, which stops nothing here.
TFileInUse::TFileInUse(const std::string& Path) : FHandle(::open(Path.c_str(), O_RDONLY | O_CLOEXEC)) {}
TFileInUse::~TFileInUse() {
  if (FHandle >= 0) ::close(static_cast<int>(FHandle));
}
std::string TFileInUse::WhyNot() {
  return "the web has no sharing modes: nothing holds a file open against a save";
}
int TFileInUse::ErrorCode() { return 0; }

// Making a folder's files impossible for this program is what permission bits do, as on Linux.
int ForbidMakingIn(const std::string& Path) {
  if (NodeRunsAsRoot()) return 0;
  fs::permissions(Path, fs::perms::owner_read | fs::perms::owner_exec);
  return EACCES;
}

TFileIdentity FileIdentity(const std::string& Path) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) throw std::system_error(errno, std::generic_category(), "stat " + Path);
  return {st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

TSmallFileSystem::TSmallFileSystem(const std::string& Path, const std::string&) : FPath(Path) {}
TSmallFileSystem::~TSmallFileSystem() = default;
int TSmallFileSystem::FillBytes(const std::string&) const { return ENOSYS; }
int TSmallFileSystem::FillInodes(const std::string&) const { return ENOSYS; }

struct TFileSizeLimit::TOld {};
TFileSizeLimit::TFileSizeLimit() = default;
TFileSizeLimit::~TFileSizeLimit() = default;

std::string TFileSizeLimit::WhyNot() {
  return "the web has no limit on the size of the files a program writes";
}
bool TFileSizeLimit::Apply() { return false; }
void TFileSizeLimit::Undo() {}
