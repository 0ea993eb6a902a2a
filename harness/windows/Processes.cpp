#include "harness/Processes.h"

// windows.h first: the headers after it build on its types.
#include <windows.h>
// Then the rest of the system's.
#include <io.h>
#include <psapi.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/services/Files.h"
#include "platform/services/windows/WideText.h"

namespace {

using namespace std::chrono_literals;

[[noreturn]] void ThrowSystemError(const std::string& What) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), What);
}

// The variables that make the test program, started again, save and die (TCrashedSave).
constexpr wchar_t kCrashPathVariable[] = L"SNEZHKI_TEST_CRASHED_SAVE_TO";
constexpr wchar_t kCrashDataVariable[] = L"SNEZHKI_TEST_CRASHED_SAVE_DATA";

std::wstring Variable(const wchar_t* Name) {
  wchar_t value[32768];
  const DWORD length = ::GetEnvironmentVariableW(Name, value, std::size(value));
  return length > 0 && length < std::size(value) ? std::wstring(value, length) : std::wstring();
}

// In the test program started again by TCrashedSave, before anything else: the save that dies.
[[maybe_unused]] const bool kCrashedSaveRan = [] {
  const std::wstring path = Variable(kCrashPathVariable);
  if (path.empty()) return false;
  WriteFileAtomic(Narrow(path), Narrow(Variable(kCrashDataVariable)),
                  [](int Handle, const void* Data, size_t Count) -> ssize_t {
                    if (::_write(Handle, Data, static_cast<unsigned>(Count)) == static_cast<int>(Count))
                      ::ExitProcess(9);
                    ::ExitProcess(1);
                  });
  ::ExitProcess(0);
}();

// Starts the test program again, suspended unless told otherwise: it runs no test (and a
// suspended one nothing at all). The process's handle.
HANDLE StartAgain(DWORD Flags) {
  wchar_t program[MAX_PATH * 4];
  const DWORD length = ::GetModuleFileNameW(nullptr, program, std::size(program));
  if (length == 0 || length == std::size(program)) ThrowSystemError("no name of this program");
  std::wstring line = L"\"" + std::wstring(program, length) + L"\" --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, Flags, nullptr, nullptr, &startup,
                        &started))
    ThrowSystemError("cannot start this program again");
  ::CloseHandle(started.hThread);
  return started.hProcess;
}

}  // namespace

std::string WhyNoOtherProcesses() { return ""; }

int64_t CurrentProcessId() { return ::GetCurrentProcessId(); }

// A process's id is not handed out again while a handle of it is open.
struct TProcessIds::TState {
  HANDLE Dead = nullptr;
  HANDLE Live = nullptr;
};
struct TCrashedSave::TState {
  HANDLE Process = nullptr;
};

TProcessIds::TProcessIds() : FState(std::make_unique<TState>()) {
  // A process that ended before it ran; its id is not handed out again while we hold it.
  HANDLE dead = StartAgain(CREATE_SUSPENDED);
  ::TerminateProcess(dead, 1);
  ::WaitForSingleObject(dead, INFINITE);
  FState->Dead = dead;
  Dead = ::GetProcessId(dead);
  // Ids are multiples of 4 that index a table in the kernel; none ever grows to this.
  NeverRan = 4294967292;
  HANDLE live = StartAgain(CREATE_SUSPENDED);
  FState->Live = live;
  Live = ::GetProcessId(live);
}

TProcessIds::~TProcessIds() {
  ::TerminateProcess(FState->Live, 0);
  ::WaitForSingleObject(FState->Live, INFINITE);
  ::CloseHandle(FState->Live);
  ::CloseHandle(FState->Dead);
}

TCrashedSave::TCrashedSave(const std::string& Path, const std::string& Data)
    : FState(std::make_unique<TState>()) {
  // The started program inherits these.
  ::SetEnvironmentVariableW(kCrashPathVariable, Widen(Path).c_str());
  ::SetEnvironmentVariableW(kCrashDataVariable, Widen(Data).c_str());
  HANDLE process = nullptr;
  try {
    process = StartAgain(0);
  } catch (...) {
  }
  ::SetEnvironmentVariableW(kCrashPathVariable, nullptr);
  ::SetEnvironmentVariableW(kCrashDataVariable, nullptr);
  if (!process) return;
  FState->Process = process;
  DWORD code = 0;
  FDiedWhileSaving = ::WaitForSingleObject(process, 60000) == WAIT_OBJECT_0 &&
                     ::GetExitCodeProcess(process, &code) && code == 9;
}

TCrashedSave::~TCrashedSave() {
  if (FState->Process) ::CloseHandle(FState->Process);
}

struct TOtherProgram::TState {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Going = false;
  bool Done = false;
  bool Ending = false;  // the object ends before Go: the thread ends without working
  std::vector<int32_t> Numbers;
  std::thread Thread;
};

TOtherProgram::TOtherProgram(std::function<std::vector<int32_t>()> Work)
    : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  s.Thread = std::thread([&s, Work = std::move(Work)] {
    std::unique_lock lock(s.Mutex);
    s.Changed.wait(lock, [&] { return s.Going || s.Ending; });
    lock.unlock();
    std::vector<int32_t> numbers;
    if (!s.Ending) {
      try {
        numbers = Work();
      } catch (...) {
        // No answer: the test sees that.
      }
    }
    lock.lock();
    s.Numbers = std::move(numbers);
    s.Done = true;
    s.Changed.notify_all();
  });
}

TOtherProgram::~TOtherProgram() {
  {
    std::lock_guard lock(FState->Mutex);
    FState->Ending = true;
  }
  FState->Changed.notify_all();
  FState->Thread.join();
}

void TOtherProgram::Go() {
  std::lock_guard lock(FState->Mutex);
  FState->Going = true;
  FState->Changed.notify_all();
}

bool TOtherProgram::Ended() {
  std::lock_guard lock(FState->Mutex);
  return FState->Done;
}

std::vector<int32_t> TOtherProgram::Answer() {
  std::unique_lock lock(FState->Mutex);
  FState->Changed.wait(lock, [&] { return FState->Done; });
  return FState->Numbers;
}

struct THungCopy::TState {
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Released = false;
  bool Dying = false;
  bool Ended = false;
  std::thread Thread;
};

THungCopy::THungCopy(const std::string& Folder) : FState(std::make_unique<TState>()) {
  TState& s = *FState;
  std::promise<bool> locked;
  std::future<bool> answer = locked.get_future();
  s.Thread = std::thread([&s, Folder, &locked] {
    auto lock = std::make_unique<TFolderLock>(Folder, 0ms);
    locked.set_value(lock->Held());
    std::unique_lock wait(s.Mutex);
    s.Changed.wait_for(wait, 60s, [&] { return s.Released || s.Dying; });
    // A copy that dies lets go of nothing: the mutex stays with this thread until it ends.
    if (s.Dying) lock.release();
    s.Ended = true;
  });
  FLocked = answer.get();
}

void THungCopy::Die() {
  {
    std::lock_guard lock(FState->Mutex);
    FState->Dying = true;
  }
  FState->Changed.notify_all();
  FState->Thread.join();
}

THungCopy::~THungCopy() {
  {
    std::lock_guard lock(FState->Mutex);
    FState->Released = true;
  }
  FState->Changed.notify_all();
  if (FState->Thread.joinable()) FState->Thread.join();
}

bool THungCopy::Running() const {
  std::lock_guard lock(FState->Mutex);
  return !FState->Ended;
}

bool OthersMayLockFolder(const std::string& Path) {
  const DWORD attributes = ::GetFileAttributesW(Widen(Path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) ThrowSystemError("no folder " + Path);
  // The lock belongs to a thread, and the asking thread may hold it already.
  return std::async(std::launch::async, [&] { return TFolderLock(Path, 0ms).Held(); }).get();
}

int RunAsUserWithoutHome(const std::function<int()>&) { return -1; }

std::string WhyNoUserWithoutHome() {
  return "a Windows user always has a roaming application data folder, and a test cannot take it away";
}

std::string HomeInUserDatabase() { return ""; }

std::string WhyNoUserDatabase() {
  return "Windows has no user database: its own roaming folder serves where APPDATA does not";
}

std::optional<uint64_t> BytesRead() {
  IO_COUNTERS counters{};
  // Wine counts nothing.
  if (!::GetProcessIoCounters(::GetCurrentProcess(), &counters) || counters.ReadTransferCount == 0)
    return std::nullopt;
  return counters.ReadTransferCount;
}

long PeakKB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

long ResidentKB() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}
