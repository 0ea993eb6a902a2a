/*
 * Loads a size-limited text file into Text with uniform line breaks, noting whether it was cut,
 * and writes Text back unchanged.
 */
#include "platform/desktop/Memo.h"

#include "platform/services/Files.h"

std::string MemoTextFromBytes(std::string_view Bytes) {
  // A text control ends its text at the first zero byte.
  Bytes = Bytes.substr(0, Bytes.find('\0'));
  std::string text;
  text.reserve(Bytes.size());
  for (size_t i = 0; i < Bytes.size(); ++i) {
    char c = Bytes[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      if (c == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  return text;
}

void TMemo::LoadFromFile(const std::string& Path) {
  std::string bytes = ReadFileStart(Path, kMemoReadLimit + 1);
  // A zero byte among the bytes read ends the text within the limit: 65536 characters and then a
  // zero are not cut.
  const bool cut = bytes.size() > kMemoReadLimit && bytes.find('\0') == std::string::npos;
  if (cut) bytes.resize(kMemoReadLimit);
  Text = MemoTextFromBytes(bytes);
  TextCut = cut;
}

void TMemo::SaveToFile(const std::string& Path) const { WriteFileAtomic(Path, Text); }
