// Other programs for the tests: processes that ended or run, another copy of the game that
// waits for the folder lock or hangs with it held, a save that dies halfway, a user without
// a home. Linux makes them with fork; Windows has no fork, so there the test program starts
// itself again, or a thread of its own stands in where that shows the same thing. The web
// build has neither (WhyNoOtherProcesses).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Why other processes cannot be had here, for the tests that need one (the helpers below
// that start or find another process, and THungCopy and TOtherProgram, which stand in for
// another copy of the game); empty where they can. The web build has neither processes nor
// threads: one page is one program.
std::string WhyNoOtherProcesses();

// This process's id.
int64_t CurrentProcessId();

// Process ids for the tests of left-over temporary files, good while the object lives: one
// whose process has ended, one that no process has ever had, and one of another process that
// runs. The ended process's id is not handed out again meanwhile on Windows, where its
// handle is kept.
class TProcessIds {
 public:
  TProcessIds();
  ~TProcessIds();
  TProcessIds(const TProcessIds&) = delete;
  TProcessIds& operator=(const TProcessIds&) = delete;

  int64_t Dead = -1;
  int64_t NeverRan = -1;
  int64_t Live = -1;

 private:
  // What keeps the ids, where a system needs anything for that (Windows: the handles).
  struct TState;
  std::unique_ptr<TState> FState;
};

// A save of Data to the file Path that dies, its process with it, once every byte is written
// and before the new file is renamed into place: in a child made with fork on Linux, in the
// test program started again on Windows. Its process's id stays unused while the object
// lives (it is kept on Windows; Linux hands ids out in turn).
class TCrashedSave {
 public:
  TCrashedSave(const std::string& Path, const std::string& Data);
  ~TCrashedSave();
  TCrashedSave(const TCrashedSave&) = delete;
  TCrashedSave& operator=(const TCrashedSave&) = delete;

  // Whether it died where it should have, rather than before or after.
  bool DiedWhileSaving() const { return FDiedWhileSaving; }

 private:
  bool FDiedWhileSaving = false;
  // What keeps its id, where a system needs anything for that (Windows: the handle).
  struct TState;
  std::unique_ptr<TState> FState;
};

// Work done as by another copy of the game beside the test: in a child process on Linux (made
// at once with fork, before the test takes any lock, so that it inherits none), in a thread of
// its own on Windows, where the folder lock belongs to a thread, so that the thread waits for
// it as another program would. The work starts at Go and answers numbers.
class TOtherProgram {
 public:
  explicit TOtherProgram(std::function<std::vector<int32_t>()> Work);
  ~TOtherProgram();
  TOtherProgram(const TOtherProgram&) = delete;
  TOtherProgram& operator=(const TOtherProgram&) = delete;

  void Go();
  // Whether the work has ended, answered or not.
  bool Ended();
  // Waits for the work to end; its numbers, or none when it could not answer.
  std::vector<int32_t> Answer();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Another copy of the game, hung while it holds the lock on Folder: it takes the lock at once
// and keeps it until this object ends, or a minute has passed, so that a save that waits for
// it without a limit fails the test rather than hanging it. A child process with its own flock
// on Linux, a thread of its own with its own TFolderLock on Windows.
class THungCopy {
 public:
  explicit THungCopy(const std::string& Folder);
  ~THungCopy();
  THungCopy(const THungCopy&) = delete;
  THungCopy& operator=(const THungCopy&) = delete;

  bool Locked() const { return FLocked; }
  // Whether it still runs, and so still holds the lock.
  bool Running() const;
  // Ends it at once, the lock still held, as a copy that crashes: the child is killed; the
  // thread ends without letting the lock go, which leaves its mutex abandoned.
  void Die();

 private:
  struct TState;
  std::unique_ptr<TState> FState;
  bool FLocked = false;
};

// Whether another copy of the game could take the lock of the folder Path right now, asked as
// it would ask: a new opening of the folder with flock on Linux; another thread's TFolderLock
// on Windows. The lock taken is let go at once. Throws std::system_error when the question
// itself fails (no such folder).
bool OthersMayLockFolder(const std::string& Path);

// Runs Body in a child process as a user without any home folder: HOME and XDG_DATA_HOME
// cleared and a user id that the user database does not know. The child's exit code: Body's,
// or 10 when it could not take the user id; -1 when it did not end by itself. The web build
// has no user database, so there every user is one without a home once the two are cleared:
// Body runs in this process with them cleared while it runs, and what else it changes stays.
int RunAsUserWithoutHome(const std::function<int()>& Body);
// Why that cannot be done here; empty where it can. Only root can take such a user id, and a
// Windows user always has an application data folder.
std::string WhyNoUserWithoutHome();

// The home folder that the user database gives this process's user; empty where it gives
// none, and where there is no such database.
std::string HomeInUserDatabase();
// Why there is no user database to give a home folder; empty where there is one. Windows has
// none, and in the web build Emscripten's C library knows no users.
std::string WhyNoUserDatabase();

// The bytes this process has read from files so far, where the system counts them.
std::optional<uint64_t> BytesRead();
// The process's highest resident memory so far, in kilobytes; in the web build the size of
// the program's memory, which only ever grows.
long PeakKB();
// The process's resident memory now, in kilobytes (the working set on Windows, the size of
// the program's memory in the web build).
long ResidentKB();
