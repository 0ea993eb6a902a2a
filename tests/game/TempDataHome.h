// A fixture that points XDG_DATA_HOME at a fresh temporary folder (restored afterwards) and
// starts from the game state of program start, so the best-score file lives in
// <Root>/Kivro/snow.bmp.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameState.h"

class TempDataHome : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) FOldXdg = old;
    std::string pattern = (std::filesystem::temp_directory_path() / "snezhki-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    ::setenv("XDG_DATA_HOME", Root.c_str(), 1);
    ResetGameState();
  }
  void TearDown() override {
    if (FOldXdg)
      ::setenv("XDG_DATA_HOME", FOldXdg->c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    std::error_code ec;
    std::filesystem::permissions(Folder(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Root, ec);
    ResetGameState();
  }

  std::string Folder() const { return Root + "/Kivro"; }
  std::string File() const { return Folder() + "/snow.bmp"; }
  std::string Backup() const { return File() + ".bak"; }

  // Writes the best-score file as a user or an old run left it.
  void PutFile(const std::string& Bytes) const { Put(File(), Bytes); }
  void Put(const std::string& Path, const std::string& Bytes) const {
    std::filesystem::create_directories(Folder());
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  static std::string Get(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The names in the Kivro folder, to see backups and left-over temporary files.
  std::vector<std::string> FolderNames() const { return NamesIn(Folder()); }
  static std::vector<std::string> NamesIn(const std::string& Path) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Root;

 private:
  std::optional<std::string> FOldXdg;
};
