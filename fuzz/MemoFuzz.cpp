// The best-score file's road into the program: bytes into the memo's text (directly and
// through a real file), then the text into a number. The text never holds a zero byte or a
// lone CR or LF, and taking the CR LF pairs back out gives the bytes before the first zero
// with every line break as LF.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/Memo.h"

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

  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TMemo memo;
  memo.LoadFromFile(ScratchFile());
  if (memo.Text != text) std::abort();

  try {
    StrToInt(memo.Text);
  } catch (const EConvertError&) {
  }
  return 0;
}
