// Paths as Windows reads them, where std::filesystem of this C library does not: it takes a
// network path (\\server\share) for a relative one. And the folders the system knows.
#pragma once

// windows.h first: shlobj.h builds on its types.
#include <windows.h>
// Then the shell's, for the known folders.
#include <shlobj.h>

#include <string>
#include <string_view>

inline bool IsSeparator(wchar_t C) { return C == L'\\' || C == L'/'; }

// Whether Path names the same place from wherever the program was started: one that begins
// with a drive and a separator (C:\...), or a network path (\\server\share\...).
inline bool IsAbsolute(std::wstring_view Path) {
  if (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) return true;
  return Path.size() >= 3 && ((Path[0] >= L'A' && Path[0] <= L'Z') || (Path[0] >= L'a' && Path[0] <= L'z')) &&
         Path[1] == L':' && IsSeparator(Path[2]);
}

// One of the folders the system knows (FOLDERID_...), for this user; empty when it has none.
// In platform/services/windows/Files.cpp.
std::wstring KnownFolder(REFKNOWNFOLDERID Id);
