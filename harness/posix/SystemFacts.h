// What tests need to know of a POSIX system (harness/SystemFacts.h; the web build's too):
// errno values, as the file helpers report them.
#pragma once

#include <cerrno>

inline constexpr bool kOnWindows = false;
inline constexpr char kDataHomeVariable[] = "XDG_DATA_HOME";
inline constexpr int kNoSuchFile = ENOENT;
inline constexpr int kNoSuchFolder = ENOENT;
inline constexpr int kFileOnTheWay = ENOTDIR;
inline constexpr int kNotAFolder = ENOTDIR;
inline constexpr int kFolderInTheWay = EISDIR;
inline constexpr const char* kNoSuchFileTexts[] = {"No such file or directory"};
