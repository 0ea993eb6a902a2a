// What tests need to know of Windows (harness/SystemFacts.h): Win32 error codes, as the file
// helpers report them.
#pragma once

#include <winerror.h>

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
