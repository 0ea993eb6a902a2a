/*
 * Plays the other programs, crashed saves and hung copies that tests need with real child
 * processes made by fork, and answers questions about users and memory from system calls and
 * /proc. The children's code ends in _exit, so the exit handlers and buffered output copied from
 * the test program do not run twice. Parent and child talk through exit statuses or pipes. An
 * object that keeps its child waits for it in the destructor at the latest.
 */
#include "harness/Processes.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/services/Files.h"

namespace {

[[noreturn]] void ThrowSystemError(const std::string& What) {
  throw std::system_error(errno, std::generic_category(), What);
}

}  // namespace

std::string WhyNoOtherProcesses() { return ""; }

int64_t CurrentProcessId() { return ::getpid(); }

// Linux hands ids out in turn: nothing needs keeping.
struct TProcessIds::TState {};
struct TCrashedSave::TState {};

TProcessIds::TProcessIds() {
  // A child that has exited and been reaped.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Until it is waited for, an exited child is a zombie that still owns its id; only after waitpid
  // is the id dead.
  int status = 0;
  ::waitpid(child, &status, 0);
  Dead = child;
  // Above the highest id the kernel hands out.
  std::string pidMax = "4194304";
  // If this cannot be read the string keeps its value and NeverRan becomes 4194305; a limit of
  // 32768 gives 32769.
  std::ifstream("/proc/sys/kernel/pid_max") >> pidMax;
  NeverRan = std::stol(pidMax) + 1;
  // The program that started this one.
  Live = ::getppid();
}

TProcessIds::~TProcessIds() = default;

TCrashedSave::TCrashedSave(const std::string& Path, const std::string& Data) {
  const pid_t child = ::fork();
  if (child < 0) return;
  if (child == 0) {
    try {
      // Exits inside the write call, with the bytes written, so WriteFileAtomic never reaches what
      // it does after writing. Status 9 means just that; 1 is a failed or short write, 2 an
      // exception, 0 a save that returned.
      WriteFileAtomic(Path, Data, [](int Handle, const void* Bytes, size_t Count) -> ssize_t {
        if (::write(Handle, Bytes, Count) == static_cast<ssize_t>(Count)) ::_exit(9);
        ::_exit(1);
      });
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  FDiedWhileSaving = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

TCrashedSave::~TCrashedSave() = default;

// A child process that reads one byte from Go before it works, and writes its answer, the
// count and then the numbers, to Answer.
struct TOtherProgram::TState {
  pid_t Child = -1;
  int Go[2] = {-1, -1};
  int Answer[2] = {-1, -1};
  // Set once waitpid has returned the child: its id may then go to another process and must not be
  // waited for again.
  bool Reaped = false;
};

TOtherProgram::TOtherProgram(std::function<std::vector<int32_t>()> Work)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  if (::pipe(s.Go) != 0 || ::pipe(s.Answer) != 0) ThrowSystemError("pipe");
  s.Child = ::fork();
  if (s.Child < 0) ThrowSystemError("fork");
  if (s.Child == 0) {
    char byte = 0;
    std::vector<int32_t> numbers;
    if (::read(s.Go[0], &byte, 1) == 1) {
      try {
        numbers = Work();
      } catch (...) {
        // No answer: the test sees that.
      }
    }
    // Numbers {7, 9} go out as a count of 2 and then 8 bytes. If Work throws, the count is 0, just
    // as for a Work that returns nothing.
    const auto count = static_cast<int32_t>(numbers.size());
    const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(int32_t));
    const bool told = ::write(s.Answer[1], &count, sizeof count) == static_cast<ssize_t>(sizeof count) &&
                      ::write(s.Answer[1], numbers.data(), static_cast<size_t>(bytes)) == bytes;
    ::_exit(told ? 0 : 1);
  }
  ::close(s.Go[0]);
  ::close(s.Answer[1]);
}

TOtherProgram::~TOtherProgram() {
  ::close(FState->Go[1]);
  ::close(FState->Answer[0]);
  if (!FState->Reaped) ::waitpid(FState->Child, nullptr, 0);
}

void TOtherProgram::Go() {
  if (::write(FState->Go[1], "g", 1) != 1) ThrowSystemError("cannot tell the other program to go");
}

bool TOtherProgram::Ended() {
  if (FState->Reaped) return true;
  FState->Reaped = ::waitpid(FState->Child, nullptr, WNOHANG) == FState->Child;
  return FState->Reaped;
}

std::vector<int32_t> TOtherProgram::Answer() {
  int32_t count = 0;
  std::vector<int32_t> numbers;
  // Reads before it waits: a child whose answer overfills the pipe blocks until someone reads, so
  // waiting first would hang both. A short read gives an empty answer.
  if (::read(FState->Answer[0], &count, sizeof count) == static_cast<ssize_t>(sizeof count) && count >= 0) {
    numbers.resize(static_cast<size_t>(count));
    const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(int32_t));
    if (::read(FState->Answer[0], numbers.data(), static_cast<size_t>(bytes)) != bytes) numbers.clear();
  }
  if (!FState->Reaped) FState->Reaped = ::waitpid(FState->Child, nullptr, 0) == FState->Child;
  return numbers;
}

struct THungCopy::TState {
  pid_t Child = -1;
  int Release[2] = {-1, -1};
};

THungCopy::THungCopy(const std::string& Folder) : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  int ready[2];
  if (::pipe(ready) != 0 || ::pipe(s.Release) != 0) return;
  s.Child = ::fork();
  if (s.Child == 0) {
    ::close(s.Release[1]);
    // Opened after the fork, so the lock is this child's alone and goes when it ends.
    const int folder = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY);
    const bool locked = folder >= 0 && ::flock(folder, LOCK_EX | LOCK_NB) == 0;
    if (::write(ready[1], locked ? "y" : "n", 1) != 1) ::_exit(1);
    // Nothing is ever written to Release: the parent closing its end wakes the poll, which works
    // because the child closed its own copy of that end above.
    pollfd release{s.Release[0], POLLIN, 0};
    ::poll(&release, 1, 60000);
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(s.Release[0]);
  char answer = 0;
  // Waits until the child has tried the lock. As the parent has closed ready[1], a child that dies
  // unanswered gives end of file here instead of a hang.
  FLocked = s.Child > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
  ::close(ready[0]);
}

THungCopy::~THungCopy() {
  ::close(FState->Release[1]);
  if (FState->Child > 0) ::waitpid(FState->Child, nullptr, 0);
}

bool THungCopy::Running() const {
  return FState->Child > 0 && ::waitpid(FState->Child, nullptr, WNOHANG) == 0;
}

void THungCopy::Die() {
  if (FState->Child <= 0) return;
  ::kill(FState->Child, SIGKILL);
  ::waitpid(FState->Child, nullptr, 0);
  // The id is free after the wait; -1 keeps Running and the destructor off it.
  FState->Child = -1;
}

bool OthersMayLockFolder(const std::string& Path) {
  const int handle = ::open(Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) ThrowSystemError("open " + Path);
  // flock ties a lock to the open file description, so this fresh one conflicts even with a lock
  // held by this same process. The close below drops it again.
  const bool locked = ::flock(handle, LOCK_EX | LOCK_NB) == 0;
  // Saved first, since close may change errno.
  const int error = errno;
  ::close(handle);
  if (!locked && error != EWOULDBLOCK)
    throw std::system_error(error, std::generic_category(), "flock " + Path);
  return locked;
}

int RunAsUserWithoutHome(const std::function<int()>& Body) {
  uid_t stranger = 54321;
  while (::getpwuid(stranger)) ++stranger;
  // A child, because the change of user and the cleared variables must not reach the test program.
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    if (::setuid(stranger) != 0) ::_exit(10);
    ::_exit(Body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  // Only the low eight bits of Body's result survive: 256 comes back as 0.
  return WEXITSTATUS(status);
}

std::string WhyNoUserWithoutHome() {
  return ::geteuid() != 0 ? "only root can take a user id without a home" : "";
}

std::string HomeInUserDatabase() {
  const struct passwd* user = ::getpwuid(::getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

std::string WhyNoUserDatabase() { return ""; }

long PeakKB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long ResidentKB() {
  // /proc/self/statm counts pages: the whole size, then the resident part.
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // With 4096-byte pages, 250 resident pages give 1000; an unreadable file gives 0.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}
