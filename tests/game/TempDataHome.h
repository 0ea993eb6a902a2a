// A fixture that starts from the game state of program start, with the best-score file in a
// scratch data folder (harness/ScratchFolder.h): <Root>/Kivro/snow.bmp.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/GameState.h"
#include "harness/ScratchFolder.h"

class TempDataHome : public ::testing::Test {
 protected:
  void SetUp() override {
    FHome.emplace();
    Root = FHome->Path();
    ResetGameState();
  }
  void TearDown() override {
    FHome.reset();
    ResetGameState();
  }

  std::string Folder() const { return FHome->Folder(); }
  std::string File() const { return FHome->File(); }
  std::string Backup() const { return File() + ".bak"; }

  // Writes the best-score file as a user or an old run left it.
  void PutFile(const std::string& Bytes) const { Put(File(), Bytes); }
  static void Put(const std::string& Path, const std::string& Bytes) { TScratchFolder::Put(Path, Bytes); }
  static std::string Get(const std::string& Path) { return TScratchFolder::Get(Path); }
  // The names in the Kivro folder, to see backups and left-over temporary files.
  std::vector<std::string> FolderNames() const { return NamesIn(Folder()); }
  static std::vector<std::string> NamesIn(const std::string& Path) { return TScratchFolder::Names(Path); }

  std::string Root;

 private:
  std::optional<TScratchDataHome> FHome;
};
