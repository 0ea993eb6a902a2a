/*
 * Converts text between UTF-8 and UTF-16 with two system calls each way: the first only counts the
 * units needed, the second fills a string of that size. Lengths are passed explicitly, so the
 * views need no terminating zero.
 */
#include "platform/services/windows/WideText.h"

#include <windows.h>

#include <climits>

#include "platform/base/Exception.h"

std::wstring Widen(std::string_view Utf8) {
  if (Utf8.empty()) return {};
  if (Utf8.size() > INT_MAX) throw Exception("Text too long for the system");
  const int length = static_cast<int>(Utf8.size());
  const int count = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), length, wide.data(), count);
  return wide;
}

std::string Narrow(std::wstring_view Utf16) {
  if (Utf16.empty()) return {};
  // One UTF-16 unit gives at most three UTF-8 bytes, so this bound keeps count within an int.
  if (Utf16.size() > INT_MAX / 3) throw Exception("Text too long for the system");
  const int length = static_cast<int>(Utf16.size());
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, Utf16.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, Utf16.data(), length, utf8.data(), count, nullptr, nullptr);
  return utf8;
}
