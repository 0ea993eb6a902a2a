// What tests need to know of the system they run on, so that one table of cases serves both
// Linux and Windows: the error codes of the failures they bring about (errno values on
// Linux, Win32 error codes on Windows, as the file helpers report them), and where the
// user's data folder comes from.
#pragma once

#ifdef _WIN32
#include <winerror.h>
#else
#include <cerrno>
#endif

#ifdef _WIN32
inline constexpr bool kOnWindows = true;
// The variable that names the data folder (UserDataHome).
inline constexpr char kDataHomeVariable[] = "APPDATA";
// A file that is not there.
inline constexpr int kNoSuchFile = ERROR_FILE_NOT_FOUND;
// A file or folder in a folder that is not there, and the empty path.
inline constexpr int kNoSuchFolder = ERROR_PATH_NOT_FOUND;
// A file made below a file, as if that were a folder.
inline constexpr int kFileOnTheWay = ERROR_PATH_NOT_FOUND;
// A folder made (ForceDirectories) where a file is, or below one.
inline constexpr int kNotAFolder = ERROR_DIRECTORY;
// A file written where a folder is.
inline constexpr int kFolderInTheWay = ERROR_ACCESS_DENIED;
// What the system says of kNoSuchFile, in English: Windows' words, and wine's.
inline constexpr const char* kNoSuchFileTexts[] = {"The system cannot find the file specified",
                                                   "File not found"};
#else
inline constexpr bool kOnWindows = false;
inline constexpr char kDataHomeVariable[] = "XDG_DATA_HOME";
inline constexpr int kNoSuchFile = ENOENT;
inline constexpr int kNoSuchFolder = ENOENT;
inline constexpr int kFileOnTheWay = ENOTDIR;
inline constexpr int kNotAFolder = ENOTDIR;
inline constexpr int kFolderInTheWay = EISDIR;
inline constexpr const char* kNoSuchFileTexts[] = {"No such file or directory"};
#endif
