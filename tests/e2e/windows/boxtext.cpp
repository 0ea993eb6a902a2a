// Prints what the open message boxes titled TITLE say, for the end-to-end run under wine
// (tests/e2e/wine.sh), which can see a box on the screen but not read it:
//
//   boxtext TITLE
//
// For each top-level dialog window of that title, its text: the texts of its static controls
// that have one, in the order of the controls, as UTF-8 exactly as the box holds them (line
// breaks included), one box after the other. Ends with status 1, printing nothing, when no
// such box is open; 2 on wrong use.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/services/windows/WideText.h"

namespace {

std::wstring WindowText(HWND Window) {
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(Window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(Window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring ClassName(HWND Window) {
  wchar_t name[256] = {};
  return std::wstring(name, static_cast<size_t>(::GetClassNameW(Window, name, 256)));
}

struct TSearch {
  std::wstring Title;
  std::vector<HWND> Boxes;
};

BOOL CALLBACK CollectBox(HWND Window, LPARAM Search) {
  auto& search = *reinterpret_cast<TSearch*>(Search);
  // A dialog box's window class is the system's "#32770".
  if (ClassName(Window) == L"#32770" && WindowText(Window) == search.Title) search.Boxes.push_back(Window);
  return TRUE;
}

BOOL CALLBACK PrintStaticText(HWND Control, LPARAM) {
  if (_wcsicmp(ClassName(Control).c_str(), L"Static") != 0) return TRUE;
  const std::string text = Narrow(WindowText(Control));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: boxtext TITLE\n", stderr);
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);  // the text as it is: no CR put before each LF
  TSearch search{argv[1], {}};
  ::EnumWindows(CollectBox, reinterpret_cast<LPARAM>(&search));
  for (HWND box : search.Boxes) ::EnumChildWindows(box, PrintStaticText, 0);
  std::fflush(stdout);
  return search.Boxes.empty() ? 1 : 0;
}
