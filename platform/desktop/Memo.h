// TMemo: a hidden text buffer between a small text file and the program.
//
// Loading keeps the file's bytes up to the first zero byte and turns every line break
// (CR, LF or CR LF) into CR LF; saving writes Text as it is, all or nothing (see Files.h).
// Loading takes no more than kMemoReadLimit bytes of text, whatever the file's size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes of a file's text (the bytes before its first zero byte) a memo loads.
// No valid best score needs more (its text is a number of at most eleven characters, and
// only a hand-made file puts spaces or zeros before it), and without a limit the whole file
// is read into memory, several times over: a best-score file of 100 MB once took seconds
// and over 400 MB at start, and an error box quoting all of it.
// A longer text marks the memo TextCut instead, so that it can be refused as a whole.
inline constexpr size_t kMemoReadLimit = 65536;

class TMemo {
 public:
  std::string Text = "Memo1";
  // Set by every LoadFromFile: true when the file's text ran beyond kMemoReadLimit bytes.
  // Text then holds only the text of its first kMemoReadLimit bytes, which may well read as
  // a number that the whole text is not (70000 zeros). Other changes of Text leave it alone.
  bool TextCut = false;

  // Reads at most kMemoReadLimit + 1 bytes of the file: the one beyond the limit tells a
  // text of exactly the limit from a longer one. Throws EFOpenError (see Files.h); Text and
  // TextCut then stay as they were.
  void LoadFromFile(const std::string& Path);
  // Throws EFCreateError or EWriteError (see Files.h); the old file stays whole on failure.
  void SaveToFile(const std::string& Path) const;
};

// The text a memo shows for a file's bytes: cut at the first zero byte, line breaks as CR LF.
std::string MemoTextFromBytes(std::string_view Bytes);
