#include "platform/services/FontFiles.h"

// windows.h first: the headers after it build on its types.
#include <windows.h>
// Then the rest of the system's, and SDL_ttf.
#include <SDL_ttf.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/services/windows/Paths.h"
#include "platform/services/windows/WideText.h"

namespace {

// Faces that stand in for one that is missing or has no Cyrillic, best first: plain sans
// serif faces like the one the Linux build falls to, and with Cyrillic letters. Segoe UI is
// the face of Windows' own texts since Vista, Arial and Tahoma have come with every Windows
// for far longer, Microsoft Sans Serif with every one since 2000 (and so on a stripped-down
// system), and DejaVu Sans is what wine lists from a Linux system. With each, the file it
// has in the system's Fonts folder, looked for there when the list of installed fonts does
// not name it.
struct TKnownFace {
  const wchar_t* Family;
  const wchar_t* File;
};
constexpr TKnownFace kKnownFaces[] = {
    {L"Comic Sans MS", L"comic.ttf"},
    {L"Segoe UI", L"segoeui.ttf"},
    {L"Arial", L"arial.ttf"},
    {L"Tahoma", L"tahoma.ttf"},
    {L"Microsoft Sans Serif", L"micross.ttf"},
    {L"DejaVu Sans", L"DejaVuSans.ttf"},
};
constexpr size_t kFirstStandIn = 1;

// The Windows build carries this file beside the program, for a system with none of the above.
constexpr wchar_t kCarriedFont[] = L"DejaVuSans.ttf";

// Where the installed fonts are listed: per machine, and per user since Windows 10 1809.
constexpr wchar_t kFontsKey[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

bool SameText(std::wstring_view A, std::wstring_view B) {
  return A.size() == B.size() && ::CompareStringOrdinal(A.data(), static_cast<int>(A.size()), B.data(),
                                                        static_cast<int>(B.size()), TRUE) == CSTR_EQUAL;
}

// The folder of the running program.
std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The families a value of the Fonts key names: "Comic Sans MS (TrueType)" names one, a
// collection such as "Cambria & Cambria Math (TrueType)" several.
std::vector<std::wstring_view> FamiliesOf(std::wstring_view ValueName) {
  if (const size_t kind = ValueName.rfind(L" (");
      kind != std::wstring_view::npos && ValueName.ends_with(L")"))
    ValueName = ValueName.substr(0, kind);
  std::vector<std::wstring_view> families;
  for (;;) {
    const size_t cut = ValueName.find(L" & ");
    families.push_back(ValueName.substr(0, cut));
    if (cut == std::wstring_view::npos) return families;
    ValueName.remove_prefix(cut + 3);
  }
}

// The font files that the Fonts key under Root lists for Family, as full paths: the list
// holds either a file name in the Fonts folder or a full path.
void RegisteredFiles(HKEY Root, std::wstring_view Family, const std::wstring& FontsFolder,
                     std::vector<std::wstring>& Files) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(Root, kFontsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  std::wstring name(16384, L'\0');  // the longest a value's name may be
  std::wstring data(MAX_PATH * 2, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD dataBytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    DWORD type = 0;
    const LSTATUS status = ::RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type,
                                           reinterpret_cast<BYTE*>(data.data()), &dataBytes);
    if (status == ERROR_MORE_DATA) continue;  // no font file has so long a name
    if (status != ERROR_SUCCESS) break;
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    const auto families = FamiliesOf(std::wstring_view(name.data(), nameLength));
    if (std::none_of(families.begin(), families.end(),
                     [&](std::wstring_view F) { return SameText(F, Family); }))
      continue;
    std::wstring file(data.data(), dataBytes / sizeof(wchar_t));
    file.resize(std::wcslen(file.c_str()));
    if (file.empty()) continue;
    if (!IsAbsolute(file)) file = FontsFolder + L"\\" + file;
    Files.push_back(file);
  }
  ::RegCloseKey(key);
}

// SDL_ttf counts its initialisations, so the finder holds one of its own while it looks.
class TTtfSession {
 public:
  TTtfSession() : FStarted(TTF_Init() == 0) {}
  ~TTtfSession() {
    if (FStarted) TTF_Quit();
  }
  TTtfSession(const TTtfSession&) = delete;
  TTtfSession& operator=(const TTtfSession&) = delete;
  bool Started() const { return FStarted; }

 private:
  bool FStarted;
};

struct TFontCloser {
  void operator()(TTF_Font* Font) const { TTF_CloseFont(Font); }
};
using TFontPtr = std::unique_ptr<TTF_Font, TFontCloser>;

// Whether the face has every Russian letter: А to я, Ё and ё.
bool WritesRussian(TTF_Font* Font) {
  for (Uint32 letter = 0x410; letter <= 0x44F; ++letter)
    if (!TTF_GlyphIsProvided32(Font, letter)) return false;
  return TTF_GlyphIsProvided32(Font, 0x401) && TTF_GlyphIsProvided32(Font, 0x451);
}

// The face of File that belongs to Family (any face when Family is empty) and writes
// Russian. A collection holds several faces; each is asked in turn.
std::optional<TFaceFile> UsableFace(const std::wstring& File, std::wstring_view Family) {
  const DWORD attributes = ::GetFileAttributesW(File.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return std::nullopt;
  const std::string file = Narrow(File);
  long faces = 1;
  for (long index = 0; index < faces && index < 64; ++index) {
    // The size does not matter for the question.
    TFontPtr font(TTF_OpenFontIndex(file.c_str(), 16, index));
    if (!font) return std::nullopt;
    if (index == 0) faces = TTF_FontFaces(font.get());
    const char* family = TTF_FontFaceFamilyName(font.get());
    if (!Family.empty() && !(family && SameText(Widen(family), Family))) continue;
    if (WritesRussian(font.get())) return TFaceFile{file, static_cast<int>(index)};
  }
  return std::nullopt;
}

class TWindowsFontFinder : public TFontFinder {
 public:
  TFaceFile Find(const std::string& Name) override {
    const TTtfSession ttf;
    if (!ttf.Started()) throw Exception(std::string("Cannot start the font renderer: ") + TTF_GetError());
    const std::wstring fontsFolder = KnownFolder(FOLDERID_Fonts);
    std::vector<std::wstring> families{Widen(Name)};
    for (size_t i = kFirstStandIn; i < std::size(kKnownFaces); ++i)
      if (!SameText(kKnownFaces[i].Family, families[0])) families.emplace_back(kKnownFaces[i].Family);
    for (const std::wstring& family : families) {
      std::vector<std::wstring> files;
      RegisteredFiles(HKEY_LOCAL_MACHINE, family, fontsFolder, files);
      RegisteredFiles(HKEY_CURRENT_USER, family, fontsFolder, files);
      for (const TKnownFace& known : kKnownFaces)
        if (SameText(known.Family, family) && !fontsFolder.empty())
          files.push_back(fontsFolder + L"\\" + known.File);
      for (const std::wstring& file : files)
        if (auto face = UsableFace(file, family)) return *face;
    }
    if (auto face = UsableFace(ProgramFolder() + kCarriedFont, L"")) return *face;
    throw Exception("No font found for \"" + Name + "\" that has Cyrillic letters; install a font such as " +
                    "Arial, or put DejaVuSans.ttf beside the program");
  }
};

}  // namespace

std::unique_ptr<TFontFinder> CreateSystemFontFinder() { return std::make_unique<TWindowsFontFinder>(); }
