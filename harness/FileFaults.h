// What tests do to files that each system does its own way: protect them, make them
// unreadable, hold them open as another program would, give them settings a rewrite must
// keep, fill a small file system. Where a system has no such thing, the helper says why, for
// the test to skip with.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

// The system's plain write to a descriptor of the C library: write(2), or _write on
// Windows. What a TWriteFunction of a test passes its bytes on to.
ssize_t RawWrite(int Handle, const void* Data, size_t Count);

// Makes something at a path that is neither a file nor a folder, and gives that path: a named
// pipe in Folder on Linux; on Windows, where a folder holds nothing of the kind, the null
// device NUL. Throws std::system_error when it cannot.
std::string MakeNeitherFileNorFolder(const std::string& Folder);

// Settings of a file that a rewrite in place keeps and a new file would not get: permission
// bits rw-r----- on Linux; the hidden and system attributes on Windows (wine keeps no others).
void GiveUnusualSettings(const std::string& Path);
bool HasUnusualSettings(const std::string& Path);

// Why this process cannot be kept from writing or reading a file (empty when it can): on
// Linux root, whom permission bits do not stop.
std::string WhyFilesCannotBeProtected();

// Takes away write access to the file: permission bits r-------- on Linux, the read-only
// attribute on Windows.
void ProtectFromWriting(const std::string& Path);

// The file at Path unreadable to this process while the object lives, wherever it is moved
// meanwhile: without permission bits on Linux; on Windows held open by "another program"
// that shares nothing but renaming and removing. Throws std::system_error when it cannot.
class TUnreadableFile {
 public:
  explicit TUnreadableFile(const std::string& Path);
  ~TUnreadableFile();
  TUnreadableFile(const TUnreadableFile&) = delete;
  TUnreadableFile& operator=(const TUnreadableFile&) = delete;

  // What opening it for reading meets: EACCES, or ERROR_SHARING_VIOLATION.
  int ErrorCode() const;

 private:
  std::intptr_t FHandle;
};

// The file at Path held open, while the object lives, by "another program" that lets nobody
// else read, write, rename or remove it. Windows only: Linux has no such sharing modes, and
// nothing another program holds open stops a save there.
class TFileInUse {
 public:
  explicit TFileInUse(const std::string& Path);
  ~TFileInUse();
  TFileInUse(const TFileInUse&) = delete;
  TFileInUse& operator=(const TFileInUse&) = delete;

  // Why the system has no such thing; empty where it has.
  static std::string WhyNot();
  // What any other opening of the file meets (ERROR_SHARING_VIOLATION).
  static int ErrorCode();

 private:
  std::intptr_t FHandle;
};

// Takes away the right to make anything in the folder Path: its write permission on Linux,
// an access rule that denies it to everyone on Windows. The error code that making a file or
// folder there then meets; 0 where that stops nothing for this process (root on Linux; wine,
// which does not keep access rules).
int ForbidMakingIn(const std::string& Path);

// What tells a file apart from a rewritten one: its node (the file index on Windows), size,
// and time of last change in seconds and the rest of it.
using TFileIdentity = std::tuple<uint64_t, uint64_t, int64_t, int64_t>;
TFileIdentity FileIdentity(const std::string& Path);

// A small file system of its own mounted over the folder Path while the object lives: a tmpfs
// with Options, in a mount namespace of this process's own so that nobody else sees it.
// Mounted() is false where the system does not allow it: not root, no mount namespaces, and
// Windows.
class TSmallFileSystem {
 public:
  TSmallFileSystem(const std::string& Path, const std::string& Options);
  ~TSmallFileSystem();
  TSmallFileSystem(const TSmallFileSystem&) = delete;
  TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

  bool Mounted() const { return FMounted; }
  // Fills it: one file of every free byte, or empty files Prefix0, Prefix1, … that take every
  // free inode. The error that stopped the filling (ENOSPC when it was full).
  int FillBytes(const std::string& File) const;
  int FillInodes(const std::string& Prefix) const;

 private:
  std::string FPath;
  bool FMounted = false;
};

// A limit of 0 bytes on the size of the files this process writes, while applied: a write then
// fails as on a full disk, for root as well. Linux only: Windows has no such limit.
class TFileSizeLimit {
 public:
  TFileSizeLimit();
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

  // Why the system has no such limit; empty where it has.
  static std::string WhyNot();
  // False when the limit could not be set.
  bool Apply();
  void Undo();

 private:
  // What Undo gives back, while the limit is applied (Linux: the old limits and handler).
  struct TOld;
  std::unique_ptr<TOld> FOld;
};
