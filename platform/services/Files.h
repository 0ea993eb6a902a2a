// File helpers for small data files: existence test, folder creation, whole-file read and
// an all-or-nothing replacement of a file's content.
//
// Errors are thrown with the file's full path and the system's description of the cause:
//   EFOpenError   "Cannot open file "<path>". <description>"
//   EFCreateError "Cannot create file "<path>". <description>"
//   EWriteError   "Stream write error"
// Paths are UTF-8. Error codes are the system's: an errno value on Linux, a Win32 error code
// (GetLastError) on Windows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// True when a regular file (not a folder, not a device or pipe) is at Path; links are followed.
bool FileExists(const std::string& Path);

// Creates the folder Path with every missing parent. True when Path is a folder afterwards.
// Never throws.
bool ForceDirectories(const std::string& Path) noexcept;
// The same, and ErrorCode tells why it failed (the system's error code; 0 on success), so that
// a caller can name the folder's own cause rather than that of a later write into it.
bool ForceDirectories(const std::string& Path, int& ErrorCode) noexcept;

// The whole content of the file at Path, as bytes. Throws EFOpenError when the file cannot be
// opened or read.
std::string ReadWholeFile(const std::string& Path);

// How WriteFileAtomic hands bytes to the system; it behaves like write(2), and Handle is a
// descriptor of the C library on both systems (_write takes it on Windows). Tests pass their
// own to force a short write without filling a disk.
using TWriteFunction = std::function<ssize_t(int Handle, const void* Data, size_t Count)>;

// Replaces the content of the file at Path with Data, all or nothing: the bytes go to a new
// file in the same folder, are flushed to disk and the new file is renamed over Path. On any
// failure the new file is removed and the old content stays as it was. Does not create the
// folder. A file at Path that we may not write to is left alone (EFCreateError), as it would
// be if it were rewritten in place: on Windows also a read-only one, or one that another
// program holds open without letting others write.
// On Linux, when Path is a symbolic link, the file it leads to is replaced and the link stays;
// a link to nothing yet creates its target. Errors name Path all the same. On Windows, where
// links are rare and making one takes a privilege, the path itself is replaced.
// Before writing, temporary files that an earlier save to the same file left behind when
// its process died are removed; those of running processes are left alone.
// Throws EFCreateError when the file cannot be created or replaced, EWriteError when not
// every byte could be written or flushed.
void WriteFileAtomic(const std::string& Path, std::string_view Data, const TWriteFunction& Write = {});

// Throws EFCreateError for Path with the system's description of ErrorCode.
[[noreturn]] void ThrowCreateFileError(const std::string& Path, int ErrorCode);
// Throws EFOpenError for Path with the system's description of ErrorCode.
[[noreturn]] void ThrowOpenFileError(const std::string& Path, int ErrorCode);

// Moves the file at OldPath to NewPath, replacing whatever file is there. Throws EFCreateError
// naming NewPath when it fails.
void RenameFile(const std::string& OldPath, const std::string& NewPath);

// The folder for a user's data files. On Linux $XDG_DATA_HOME, or ~/.local/share when that is
// unset, empty or relative (a relative one would depend on the folder the program was started
// from); empty when there is no home folder to put it in: no usable XDG_DATA_HOME, no HOME and
// no home in the user database. On Windows the roaming application data folder: %APPDATA%,
// or the system's own when that is unset, empty or relative; empty when there is none. No
// trailing separator.
std::string UserDataHome();

// The full path of the file Name in the folder Folder of UserDataHome(), joined with the
// system's separator. Throws EFCreateError naming the file under ~/.local/share (on Windows
// %APPDATA%) when there is no such folder, rather than putting it under the root folder.
std::string UserDataFile(const std::string& Folder, const std::string& Name);

// Where the game's first versions, which kept their files under Program Files, left the file
// Name of the folder Folder, in the order that such a version would have found them: on
// Windows first the copy that the system's file virtualisation keeps for a user who may not
// write there (%LOCALAPPDATA%\VirtualStore\Program Files\<Folder>\<Name>, LOCALAPPDATA
// taken as APPDATA is in UserDataHome), then the place itself (c:\program files\<Folder>\<Name>,
// the path those versions used). None on Linux, where the game has had no other place. The
// paths are only named here; whether anything is there is the caller's to find out.
std::vector<std::string> FormerUserDataFiles(const std::string& Folder, const std::string& Name);

// The system's description of an error code, in the user's language on Windows, without
// trailing blanks, line breaks or full stops.
std::string OSErrorDescription(int ErrorCode);

// The first bytes of the file at Path: all of them when it has at most MaxBytes, else the
// first MaxBytes; the rest is never read. Throws EFOpenError as ReadWholeFile does.
std::string ReadFileStart(const std::string& Path, size_t MaxBytes);

// Replaces the content of the file at NewPath with a copy of the file at OldPath, all or
// nothing as WriteFileAtomic does (same errors for NewPath, same handling of its permissions
// and folder; Write as there). The bytes pass through in chunks, so a file of any size is
// copied in little memory. Throws EFOpenError naming OldPath when it cannot be opened or
// read; NewPath is then left as it was.
void CopyFileAtomic(const std::string& OldPath, const std::string& NewPath, const TWriteFunction& Write = {});

// An exclusive advisory lock on the folder Path, held for the life of the object, so that
// programs sharing a file in that folder take turns at reading and replacing it. No lock file
// appears beside the shared one. Another lock of the folder, in this program or another,
// waits for it, but at most MaxWait. Where the folder cannot be opened or locked (missing,
// on a file system without flock, or held longer than MaxWait by a copy that hangs) nothing
// is held and Held() is false: taking turns is a courtesy, and work that needs the folder
// meets its own error.
// On Linux the folder itself is locked with flock, and the lock belongs to this object's own
// opening of the folder. On Windows a mutex of the user's session named after the folder's
// final path stands in; it belongs to the thread that took it, which must also end the
// object, and that thread taking the lock again gets it at once.
class TFolderLock {
 public:
  TFolderLock(const std::string& Path, std::chrono::milliseconds MaxWait);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  bool Held() const { return FHandle != kNoHandle; }

 private:
  static constexpr std::intptr_t kNoHandle = -1;
  // The folder's descriptor on Linux, the mutex's handle on Windows.
  std::intptr_t FHandle = kNoHandle;
};
