#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Memo.h"

namespace fs = std::filesystem;

namespace {

using BestScoreFile = TempDataHome;
using TNames = std::vector<std::string>;

TEST_F(BestScoreFile, PathFollowsXdgDataHome) {
  EXPECT_EQ(BestScorePath(), Root + "/Kivro/snow.bmp");
  const char* home = std::getenv("HOME");
  const std::string oldHome = home ? home : "";
  ::setenv("HOME", Root.c_str(), 1);
  ::setenv("XDG_DATA_HOME", "", 1);
  const std::string fromHome = BestScorePath();
  ::unsetenv("XDG_DATA_HOME");
  const std::string fromHomeUnset = BestScorePath();
  if (home)
    ::setenv("HOME", oldHome.c_str(), 1);
  else
    ::unsetenv("HOME");
  EXPECT_EQ(fromHome, Root + "/.local/share/Kivro/snow.bmp");
  EXPECT_EQ(fromHomeUnset, Root + "/.local/share/Kivro/snow.bmp");
}

TEST_F(BestScoreFile, FirstRunCreatesFoldersAndZero) {
  const std::string deep = Root + "/not/yet";
  ::setenv("XDG_DATA_HOME", deep.c_str(), 1);
  TMemo memo1;
  BestScore = 99;
  LoadBestScore(memo1);
  EXPECT_EQ(BestScore, 0);
  EXPECT_EQ(memo1.Text, "0");
  EXPECT_EQ(Get(deep + "/Kivro/snow.bmp"), "0");
  EXPECT_EQ(NamesIn(deep + "/Kivro"), TNames{"snow.bmp"});
}

struct TGoodFile {
  std::string Bytes;
  int32_t Best;
};

class BestScoreGoodFile : public TempDataHome, public ::testing::WithParamInterface<TGoodFile> {};

TEST_P(BestScoreGoodFile, GivesBestScore) {
  PutFile(GetParam().Bytes);
  TMemo memo1;
  LoadBestScore(memo1);
  EXPECT_EQ(BestScore, GetParam().Best);
  EXPECT_EQ(Get(File()), GetParam().Bytes);  // reading never rewrites
}

INSTANTIATE_TEST_SUITE_P(Table, BestScoreGoodFile,
                         ::testing::Values(TGoodFile{"120", 120}, TGoodFile{"   120", 120},
                                           TGoodFile{"+120", 120}, TGoodFile{"$78", 120},
                                           TGoodFile{"0x78", 120},
                                           TGoodFile{std::string("7\0"
                                                                 "99\n",
                                                                 4),
                                                     7},
                                           TGoodFile{"-5", -5},
                                           TGoodFile{"-2147483648", std::numeric_limits<int32_t>::min()}));

struct TBadFile {
  std::string Bytes;
  std::string Message;
};

class BestScoreBadFile : public TempDataHome, public ::testing::WithParamInterface<TBadFile> {};

TEST_P(BestScoreBadFile, QuotesTheMemoTextAndKeepsState) {
  PutFile(GetParam().Bytes);
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL() << "accepted";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, GetParam().Message);
  }
  EXPECT_EQ(BestScore, 0);
  EXPECT_EQ(Get(File()), GetParam().Bytes);
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
}

INSTANTIATE_TEST_SUITE_P(Table, BestScoreBadFile,
                         ::testing::Values(TBadFile{"120\n", "'120\r\n' is not a valid integer value"},
                                           TBadFile{"120\r\n", "'120\r\n' is not a valid integer value"},
                                           TBadFile{"120 ", "'120 ' is not a valid integer value"},
                                           TBadFile{"1,200", "'1,200' is not a valid integer value"},
                                           TBadFile{"", "'' is not a valid integer value"},
                                           TBadFile{std::string("\0"
                                                                "5",
                                                                2),
                                                    "'' is not a valid integer value"},
                                           TBadFile{"2147483648",
                                                    "'2147483648' is not a valid integer value"}));

TEST_F(BestScoreFile, FolderAtThePathCannotBeCreated) {
  fs::create_directories(File());
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + File() + "\". " + OSErrorDescription(EISDIR));
  }
  EXPECT_TRUE(fs::is_directory(File()));
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
}

TEST_F(BestScoreFile, PlainFileWhereTheFolderMustBe) {
  std::ofstream(Folder()) << "x";
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + File() + "\". " + OSErrorDescription(ENOTDIR));
  }
  EXPECT_EQ(Get(Folder()), "x");
}

TEST_F(BestScoreFile, SaveWritesDigitsOnlyAndNextStartReadsThem) {
  PutFile("120");
  TMemo memo1;
  LoadBestScore(memo1);
  SaveBestScore(memo1, 250);
  EXPECT_EQ(memo1.Text, "250");
  EXPECT_EQ(Get(File()), "250");
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});  // no backup of a good file, no temporary left

  ResetGameState();
  TMemo next;
  LoadBestScore(next);
  EXPECT_EQ(BestScore, 250);
}

// A player who keeps the best score elsewhere and links it into place keeps the link.
TEST_F(BestScoreFile, SaveThroughALinkKeepsTheLink) {
  const std::string kept = Root + "/synced/best";
  Put(kept, "120");
  fs::create_directories(Folder());
  fs::create_symlink("../synced/best", File());
  TMemo memo1;
  LoadBestScore(memo1);
  EXPECT_EQ(BestScore, 120);
  SaveBestScore(memo1, 250);
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(Get(kept), "250");
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
  EXPECT_EQ(NamesIn(Root + "/synced"), TNames{"best"});
}

// A link whose file is not there yet counts as a first run: the zero goes where it leads.
TEST_F(BestScoreFile, FirstRunThroughADanglingLinkCreatesItsTarget) {
  fs::create_directories(Folder());
  fs::create_symlink("elsewhere", File());
  TMemo memo1;
  LoadBestScore(memo1);
  EXPECT_EQ(BestScore, 0);
  EXPECT_TRUE(fs::is_symlink(File()));
  EXPECT_EQ(Get(Folder() + "/elsewhere"), "0");
  EXPECT_EQ(FolderNames(), (TNames{"elsewhere", "snow.bmp"}));
}

TEST_F(BestScoreFile, SaveDoesNotCreateTheFolder) {
  TMemo memo1;
  EXPECT_THROW(SaveBestScore(memo1, 10), EFCreateError);
  EXPECT_FALSE(fs::exists(Folder()));
}

// A file the next start could not read is kept as snow.bmp.bak by the first save, byte for byte;
// later saves leave that backup alone.
TEST_F(BestScoreFile, FirstSaveKeepsAnUnreadableFile) {
  const std::string bad[] = {"120\n", "", "twelve",
                             std::string("\0"
                                         "9",
                                         2)};
  for (const std::string& bytes : bad) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    fs::remove_all(Folder());
    PutFile(bytes);
    TMemo memo1;
    EXPECT_THROW(LoadBestScore(memo1), EConvertError);
    EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});  // a failed load loses nothing

    SaveBestScore(memo1, 10);
    EXPECT_EQ(Get(File()), "10");
    EXPECT_EQ(Get(Backup()), bytes);
    SaveBestScore(memo1, 20);
    EXPECT_EQ(Get(File()), "20");
    EXPECT_EQ(Get(Backup()), bytes);
    EXPECT_EQ(FolderNames(), (TNames{"snow.bmp", "snow.bmp.bak"}));
  }
}

TEST_F(BestScoreFile, GoodFilesNeedNoBackup) {
  // Valid by the reading rules although not as this program writes them.
  const std::string good[] = {"-5", "$78",
                              std::string("7\0"
                                          "junk",
                                          6)};
  for (const std::string& bytes : good) {
    PutFile(bytes);
    TMemo memo1;
    SaveBestScore(memo1, 30);
    EXPECT_EQ(FolderNames(), TNames{"snow.bmp"}) << testing::PrintToString(bytes);
  }
}

TEST_F(BestScoreFile, BackupThatCannotBeWrittenStopsTheSave) {
  PutFile("120\n");
  fs::create_directories(Backup() + "/inner");  // a folder where the backup must go
  TMemo memo1;
  try {
    SaveBestScore(memo1, 10);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + Backup() + "\". " + OSErrorDescription(EISDIR));
  }
  EXPECT_EQ(Get(File()), "120\n");
}

TEST_F(BestScoreFile, FileThatCannotBeOpenedIsMovedAside) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits stop nothing for root";
  PutFile("120");
  fs::permissions(File(), fs::perms::none);
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + File() + "\". " + OSErrorDescription(EACCES));
  }
  SaveBestScore(memo1, 10);
  EXPECT_EQ(Get(File()), "10");
  fs::permissions(Backup(), fs::perms::owner_read);
  EXPECT_EQ(Get(Backup()), "120");
}

}  // namespace
