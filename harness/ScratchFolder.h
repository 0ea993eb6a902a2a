// Throw-away places on disk for tests and tools, so that nothing they do reaches the
// player's own files.
//   TScopedEnv         an environment variable set or cleared for the life of the object;
//   TScratchFolder     a new empty folder, removed with everything in it afterwards;
//   TScratchDataHome   the data folder's variable (XDG_DATA_HOME on Linux, APPDATA on
//                      Windows) pointed at a scratch folder, so that the best-score file is
//                      read and written there and starts absent.
// Paths are UTF-8, as the game's are.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// Paths for std::filesystem from UTF-8, and back. A plain string does not do on Windows,
// where libstdc++ reads it in the C library's code page (and writes UTF-8).
std::filesystem::path PathFromUtf8(const std::string& Utf8);
std::string Utf8FromPath(const std::filesystem::path& Path);
// The parts joined with the system's separator, as the game joins them.
std::string JoinPath(std::initializer_list<std::string> Parts);

class TScopedEnv {
 public:
  // Value nullptr clears the variable; "" leaves it set and empty. On Windows this is the
  // system's environment, which the game reads (GetEnvironmentVariableW), not the C library's.
  TScopedEnv(const std::string& Name, const char* Value);
  ~TScopedEnv();
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string FName;
  std::optional<std::string> FOld;
};

class TScratchFolder {
 public:
  // Throws EFCreateError when no folder can be made.
  TScratchFolder();
  // Removes the folder even where a test took away its own write permission, or made files
  // read-only.
  ~TScratchFolder();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const std::string& Path() const { return FPath; }
  // The path of Name inside the folder, joined with the system's separator.
  std::string At(const std::string& Name) const;

  // Whole files, as bytes; Put makes the file's folder first.
  static void Put(const std::string& Path, const std::string& Bytes);
  static std::string Get(const std::string& Path);
  // The names in a folder, sorted, to see backups and left-over temporary files.
  static std::vector<std::string> Names(const std::string& Folder);

 private:
  std::string FPath;
};

class TScratchDataHome {
 public:
  TScratchDataHome();

  const std::string& Path() const { return FFolder.Path(); }
  // The best-score file's folder and the file itself, as the game names them.
  std::string Folder() const { return FFolder.At("Kivro"); }
  std::string File() const;

 private:
  TScratchFolder FFolder;
  TScopedEnv FEnv;
};
