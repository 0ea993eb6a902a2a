// Paths as Windows reads them, where std::filesystem of this C library does not: it takes a
// network path (\\server\share) for a relative one.
#pragma once

#include <string_view>

inline bool IsSeparator(wchar_t C) { return C == L'\\' || C == L'/'; }

// Whether Path names the same place from wherever the program was started: one that begins
// with a drive and a separator (C:\...), or a network path (\\server\share\...).
inline bool IsAbsolute(std::wstring_view Path) {
  if (Path.size() >= 2 && IsSeparator(Path[0]) && IsSeparator(Path[1])) return true;
  return Path.size() >= 3 && ((Path[0] >= L'A' && Path[0] <= L'Z') || (Path[0] >= L'a' && Path[0] <= L'z')) &&
         Path[1] == L':' && IsSeparator(Path[2]);
}
