// The best-score file's road into the program: bytes into the memo's text (directly and
// through a real file), then the text into a number. The text never holds a zero byte or a
// lone CR or LF, and taking the CR LF pairs back out gives the bytes before the first zero
// with every line break as LF. A refused text is quoted in valid UTF-8: the text's first
// characters (at most kQuotedTextLimit) as Windows-1251 characters, and "…" when there is
// more. Loading is checked against the memo's read limit too, but inputs reach it only
// with -max_len above kMemoReadLimit (this target then runs ten times slower); the unit
// tests pin the limit itself.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "harness/Utf8.h"
#include "platform/base/CodePage.h"
#include "platform/base/Convert.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"

namespace {

// The file every run writes, in a folder of this process's own.
const std::string& ScratchFile() {
  static const std::string path = [] {
    std::string pattern = "/tmp/snezhki-fuzz-memo-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static const std::string folder = pattern;
    std::atexit([] {
      ::unlink((folder + "/snow.bmp").c_str());
      ::rmdir(folder.c_str());
    });
    return pattern + "/snow.bmp";
  }();
  return path;
}

std::string LinesAsLF(std::string_view Bytes) {
  std::string out;
  for (size_t i = 0; i < Bytes.size() && Bytes[i] != '\0'; ++i) {
    if (Bytes[i] == '\r') {
      out += '\n';
      if (i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    } else {
      out += Bytes[i];
    }
  }
  return out;
}

void WriteScratchFile(std::string_view Bytes) {
  std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

// The message refusing Text: "'QUOTE' is not a valid integer value", QUOTE valid UTF-8 of
// the code page's characters for Text's first bytes, at most kQuotedTextLimit of them, and
// "…" after them exactly when Text is longer.
void CheckRefusal(const std::string& Message, std::string_view Text) {
  const std::string_view tail = "' is not a valid integer value";
  std::string_view quote = Message;
  if (!quote.starts_with('\'') || !quote.ends_with(tail)) std::abort();
  quote.remove_prefix(1);
  quote.remove_suffix(tail.size());
  const bool cut = Text.size() > kQuotedTextLimit;
  if (cut) {
    if (!quote.ends_with("…")) std::abort();
    quote.remove_suffix(std::string_view("…").size());
  }
  const size_t shown = std::min(Text.size(), kQuotedTextLimit);
  if (quote != Cp1251ToUtf8(Text.substr(0, shown))) std::abort();  // the decoded prefix
  size_t n = 0;
  while (!quote.empty()) {
    const std::optional<char32_t> c = TakeUtf8(quote);
    if (!c || n >= shown) std::abort();
    const auto byte = static_cast<uint8_t>(Text[n]);
    if (byte < 0x80 ? *c != byte : *c < 0x80) std::abort();  // ASCII stays, the rest is beyond it
    if (*c != Cp1251ToCodePoint(byte)) std::abort();
    ++n;
  }
  if (n != shown) std::abort();
}

// The memo's text as the best score takes it (game/BestScore.cpp): a cut text is refused
// whole, any other goes through StrToInt.
void Convert(const TMemo& Memo) {
  try {
    if (Memo.TextCut) ThrowNotAnInteger(Memo.Text);
    StrToInt(Memo.Text);
  } catch (const EConvertError& e) {
    CheckRefusal(e.Message, Memo.Text);
    return;
  }
  if (Memo.TextCut) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view bytes(reinterpret_cast<const char*>(Data), Size);
  const std::string text = MemoTextFromBytes(bytes);

  std::string back;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') std::abort();
    if (c == '\n') std::abort();  // every LF belongs to a CR before it
    if (c == '\r') {
      if (i + 1 >= text.size() || text[i + 1] != '\n') std::abort();
      back += '\n';
      ++i;
    } else {
      back += c;
    }
  }
  if (back != LinesAsLF(bytes)) std::abort();

  WriteScratchFile(bytes);
  TMemo memo;
  memo.LoadFromFile(ScratchFile());
  const bool cut = std::min(bytes.find('\0'), bytes.size()) > kMemoReadLimit;
  if (memo.TextCut != cut) std::abort();
  if (memo.Text != (cut ? MemoTextFromBytes(bytes.substr(0, kMemoReadLimit)) : text)) std::abort();
  Convert(memo);
  return 0;
}
