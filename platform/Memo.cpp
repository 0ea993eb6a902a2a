/*
 * Normalises a file's text on loading only, so a file loaded and saved again can differ from its
 * earlier bytes.
 */
#include "platform/Memo.h"

#include "platform/Files.h"

std::string MemoTextFromBytes(std::string_view Bytes) {
  // A text control ends its text at the first zero byte.
  Bytes = Bytes.substr(0, Bytes.find('\0'));
  std::string text;
  text.reserve(Bytes.size());
  for (size_t i = 0; i < Bytes.size(); ++i) {
    char c = Bytes[i];
    if (c == '\r' || c == '\n') {
      text += "\r\n";
      // Skipping the LF keeps a CR LF pair as one break; LF CR still gives two.
      if (c == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
    } else {
      text += c;
    }
  }
  return text;
}

void TMemo::LoadFromFile(const std::string& Path) { Text = MemoTextFromBytes(ReadWholeFile(Path)); }

void TMemo::SaveToFile(const std::string& Path) const { WriteFileAtomic(Path, Text); }
