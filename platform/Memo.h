// TMemo: a hidden text buffer between a small text file and the program.
//
// Loading keeps the file's bytes up to the first zero byte and turns every line break
// (CR, LF or CR LF) into CR LF; saving writes Text as it is, all or nothing (see Files.h).
#pragma once

#include <string>
#include <string_view>

class TMemo {
 public:
  std::string Text = "Memo1";

  // Throws EFOpenError (see Files.h).
  void LoadFromFile(const std::string& Path);
  // Throws EFCreateError or EWriteError (see Files.h); the old file stays whole on failure.
  void SaveToFile(const std::string& Path) const;
};

// The text a memo shows for a file's bytes: cut at the first zero byte, line breaks as CR LF.
std::string MemoTextFromBytes(std::string_view Bytes);
