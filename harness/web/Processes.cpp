// The web build's tests run as one program under node, and a page is one program: no fork, no
// second process and no thread. What stands in for another process here says why it cannot
// be had (WhyNoOtherProcesses); the tests that need one skip themselves with that reason.
#include "harness/Processes.h"

#include <unistd.h>

#include <system_error>

#include "harness/ScratchFolder.h"

namespace {

constexpr char kNoProcesses[] =
    "the web build has no other processes or threads: one page is one program, and a lock or "
    "a crash of another copy is not to be had there";

[[noreturn]] void NoProcesses() {
  throw std::system_error(std::make_error_code(std::errc::not_supported), kNoProcesses);
}

}  // namespace

std::string WhyNoOtherProcesses() { return kNoProcesses; }

int64_t CurrentProcessId() { return ::getpid(); }

struct TProcessIds::TState {};
TProcessIds::TProcessIds() { NoProcesses(); }
TProcessIds::~TProcessIds() = default;

struct TCrashedSave::TState {};
TCrashedSave::TCrashedSave(const std::string&, const std::string&) { NoProcesses(); }
TCrashedSave::~TCrashedSave() = default;

struct TOtherProgram::TState {};
TOtherProgram::TOtherProgram(std::function<std::vector<int32_t>()>) { NoProcesses(); }
TOtherProgram::~TOtherProgram() = default;
void TOtherProgram::Go() {}
bool TOtherProgram::Ended() { return true; }
std::vector<int32_t> TOtherProgram::Answer() { return {}; }

struct THungCopy::TState {};
THungCopy::THungCopy(const std::string&) { NoProcesses(); }
THungCopy::~THungCopy() = default;
bool THungCopy::Running() const { return false; }
void THungCopy::Die() {}

bool OthersMayLockFolder(const std::string&) { NoProcesses(); }

// Emscripten's C library knows no users (getpwuid finds nobody), so this program, once HOME
// and XDG_DATA_HOME are gone, is already a user without a home: nothing to change to, and no
// child needed to keep the change from the rest of the tests.
int RunAsUserWithoutHome(const std::function<int()>& Body) {
  const TScopedEnv home("HOME", nullptr);
  const TScopedEnv dataHome("XDG_DATA_HOME", nullptr);
  return Body();
}
std::string WhyNoUserWithoutHome() { return ""; }

std::string HomeInUserDatabase() { return ""; }
std::string WhyNoUserDatabase() {
  return "the web has no user database: Emscripten's C library knows no users, so without HOME "
         "there is no data folder at all (BestScoreFile.WithoutAnyHomeTheStartReportsIt)";
}

// The program's memory: WebAssembly's linear memory, in 64 KiB pages, which grows and never
// shrinks.
long PeakKB() { return static_cast<long>(__builtin_wasm_memory_size(0)) * 64; }
long ResidentKB() { return PeakKB(); }
