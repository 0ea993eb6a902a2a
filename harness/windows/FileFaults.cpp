/*
 * Brings about file failures by Windows' own means: attributes, sharing modes and access rules
 * instead of permission bits. The types that hold a file open it in the constructor, and the fault
 * lasts until the destructor closes the handle; changed attributes and access rules stay on the
 * file or folder. Faults that cannot be had here change nothing, and their methods return 0, false
 * or a reason.
 */
#include "harness/FileFaults.h"

// windows.h first: the headers after it build on its types.
#include <windows.h>
// Then the rest of the system's and the C library's.
#include <io.h>
#include <sddl.h>

#include <algorithm>
#include <climits>
#include <system_error>

#include "platform/services/windows/WideText.h"

namespace {

[[noreturn]] void ThrowSystemError(const std::string& What) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), What);
}

constexpr DWORD kUnusualAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

DWORD Attributes(const std::string& Path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(Path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowSystemError("no attributes of " + Path);
  return attributes;
}

void SetAttributes(const std::string& Path, DWORD Attributes) {
  if (!::SetFileAttributesW(Widen(Path).c_str(), Attributes))
    ThrowSystemError("cannot set attributes of " + Path);
}

// Opens Path as another program would, sharing only Share with the rest.
std::intptr_t OpenAsAnotherProgram(const std::string& Path, DWORD Share) {
  // While this handle is open, another open that asks for an access missing from Share fails with
  // a sharing violation. The call itself fails if someone already holds the file in a way that
  // conflicts.
  HANDLE file = ::CreateFileW(Widen(Path).c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open " + Path);
  return reinterpret_cast<std::intptr_t>(file);
}

}  // namespace

ssize_t RawWrite(int Handle, const void* Data, size_t Count) {
  // _write takes an unsigned count but returns an int, so a larger request is cut to INT_MAX and
  // the caller sees a short write.
  return ::_write(Handle, Data, static_cast<unsigned>(std::min<size_t>(Count, INT_MAX)));
}

std::string MakeNeitherFileNorFolder(const std::string&) { return "NUL"; }

void GiveUnusualSettings(const std::string& Path) {
  SetAttributes(Path, Attributes(Path) | kUnusualAttributes);
}

bool HasUnusualSettings(const std::string& Path) {
  // Both bits must be set: a file that is only hidden gives 2 where 6 is wanted.
  return (Attributes(Path) & kUnusualAttributes) == kUnusualAttributes;
}

// The read-only attribute and the sharing modes of other programs stop administrators too.
std::string WhyFilesCannotBeProtected() { return ""; }

void ProtectFromWriting(const std::string& Path) {
  SetAttributes(Path, Attributes(Path) | FILE_ATTRIBUTE_READONLY);
}

// Nobody else can open the file to read or write, but it can still be renamed or deleted.
TUnreadableFile::TUnreadableFile(const std::string& Path)
    : FHandle(OpenAsAnotherProgram(Path, FILE_SHARE_DELETE)) {}

TUnreadableFile::~TUnreadableFile() { ::CloseHandle(reinterpret_cast<HANDLE>(FHandle)); }

int TUnreadableFile::ErrorCode() const { return ERROR_SHARING_VIOLATION; }

// Shares nothing, so unlike TUnreadableFile it also stops renaming and deleting.
TFileInUse::TFileInUse(const std::string& Path) : FHandle(OpenAsAnotherProgram(Path, 0)) {}

TFileInUse::~TFileInUse() { ::CloseHandle(reinterpret_cast<HANDLE>(FHandle)); }

std::string TFileInUse::WhyNot() { return ""; }

int TFileInUse::ErrorCode() { return ERROR_SHARING_VIOLATION; }

int ForbidMakingIn(const std::string& Path) {
  // Everyone may do anything with the folder but add files or folders to it.
  PSECURITY_DESCRIPTOR rules = nullptr;
  // P keeps the parent folder's rules from being inherited. The deny entry comes first because
  // Windows checks entries in order, and the entry after it allows everything.
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x6;;;WD)(A;OICI;FA;;;WD)",
                                                              SDDL_REVISION_1, &rules, nullptr))
    ThrowSystemError("cannot make access rules");
  const std::wstring folder = Widen(Path);
  const bool set = ::SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, rules);
  ::LocalFree(rules);
  if (!set) ThrowSystemError("cannot set the access rules of " + Path);
  // See whether they hold.
  const std::wstring probe = folder + L"\\forbidden";
  // If the folder can be made after all, the rules do not hold here: the probe is removed and 0
  // tells the caller so. Otherwise the caller gets the code of the refusal.
  if (::CreateDirectoryW(probe.c_str(), nullptr)) {
    ::RemoveDirectoryW(probe.c_str());
    return 0;
  }
  return static_cast<int>(::GetLastError());
}

TFileIdentity FileIdentity(const std::string& Path) {
  // Access 0 asks for the file's information only, so it works even while another handle shares
  // nothing. FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened too.
  HANDLE file = ::CreateFileW(Widen(Path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) ThrowSystemError("cannot open " + Path);
  BY_HANDLE_FILE_INFORMATION information{};
  const bool got = ::GetFileInformationByHandle(file, &information);
  ::CloseHandle(file);
  if (!got) ThrowSystemError("no information on " + Path);
  // High is widened before the shift, which would overflow in 32 bits: High 1 and Low 5 give
  // 4294967301.
  auto wide = [](DWORD High, DWORD Low) { return (uint64_t{High} << 32) | Low; };
  // Hundreds of nanoseconds.
  const uint64_t changed =
      wide(information.ftLastWriteTime.dwHighDateTime, information.ftLastWriteTime.dwLowDateTime);
  // Splits the time into whole seconds and the rest: 25000001 becomes 2 and 5000001. The rest is
  // in units of 100 ns, not in nanoseconds as stat gives it.
  return {wide(information.nFileIndexHigh, information.nFileIndexLow),
          wide(information.nFileSizeHigh, information.nFileSizeLow), static_cast<int64_t>(changed / 10000000),
          static_cast<int64_t>(changed % 10000000)};
}

TSmallFileSystem::TSmallFileSystem(const std::string& Path, const std::string&) : FPath(Path) {}
TSmallFileSystem::~TSmallFileSystem() = default;
// No small file system is made, so neither fill method touches anything; 0 is no error code.
int TSmallFileSystem::FillBytes(const std::string&) const { return 0; }
int TSmallFileSystem::FillInodes(const std::string&) const { return 0; }

struct TFileSizeLimit::TOld {};
TFileSizeLimit::TFileSizeLimit() = default;
TFileSizeLimit::~TFileSizeLimit() = default;

std::string TFileSizeLimit::WhyNot() {
  return "Windows has no limit on the size of the files a process writes";
}
// False says that no limit was set, so Undo has nothing to put back.
bool TFileSizeLimit::Apply() { return false; }
void TFileSizeLimit::Undo() {}
