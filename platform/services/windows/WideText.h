// Text for the wide-character calls of Windows. The game keeps its text and paths in UTF-8;
// Windows takes and gives UTF-16 in its "W" calls, so text crosses over at every call. The C
// library cannot do it: msvcrt has no UTF-8 locale.
#pragma once

#include <string>
#include <string_view>

// UTF-8 as UTF-16. A byte that is not part of a whole UTF-8 character becomes U+FFFD.
std::wstring Widen(std::string_view Utf8);
// UTF-16 as UTF-8. A lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view Utf16);
