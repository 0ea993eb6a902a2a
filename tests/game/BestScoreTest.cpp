#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "TempDataHome.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "harness/FileFaults.h"
#include "harness/Processes.h"
#include "harness/SystemFacts.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace {

using BestScoreFile = TempDataHome;
using TNames = std::vector<std::string>;

TEST_F(BestScoreFile, PathFollowsXdgDataHome) {
  EXPECT_EQ(BestScorePath(), JoinPath({Root, "Kivro", "snow.bmp"}));
  if (kOnWindows) GTEST_SKIP() << "it followed APPDATA; Windows has no HOME to fall back to";
  std::string fromHome, fromHomeUnset;
  {
    TScopedEnv home("HOME", Root.c_str());
    TScopedEnv xdg("XDG_DATA_HOME", "");
    fromHome = BestScorePath();
    TScopedEnv unset("XDG_DATA_HOME", nullptr);
    fromHomeUnset = BestScorePath();
  }
  EXPECT_EQ(fromHome, Root + "/.local/share/Kivro/snow.bmp");
  EXPECT_EQ(fromHomeUnset, Root + "/.local/share/Kivro/snow.bmp");
}

// A user with no home at all (no HOME, none in the user database) gets the usual error box
// naming the cause, and nothing is written under the root folder. The child takes a user id
// that the database does not know, which only root can do.
TEST_F(BestScoreFile, WithoutAnyHomeTheStartReportsIt) {
  if (const std::string why = WhyNoUserWithoutHome(); !why.empty()) GTEST_SKIP() << why;
  const int status = RunAsUserWithoutHome([] {
    if (!UserDataHome().empty()) return 11;
    try {
      TMemo memo1;
      LoadBestScore(memo1);
    } catch (const EFCreateError& e) {
      const bool told = e.Message ==
                        "Cannot create file \"~/.local/share/Kivro/snow.bmp\". There is no home folder: "
                        "HOME is not set and the user has none";
      return told && BestScore == 0 ? 0 : 12;
    }
    return 13;
  });
  EXPECT_EQ(status, 0) << "10: no setuid, 11: a data folder, 12: another message, 13: no error, -1: no end";
}

TEST_F(BestScoreFile, FirstRunCreatesFoldersAndZero) {
  const std::string deep = Root + "/not/yet";
  TScopedEnv dataHome(kDataHomeVariable, deep.c_str());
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

// The message for a text that is not a number, quoted as given.
std::string Refused(const std::string& Quote) { return "'" + Quote + "' is not a valid integer value"; }

std::string Times(int N, const std::string& Piece) {
  std::string out;
  for (int i = 0; i < N; ++i) out += Piece;
  return out;
}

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

// The quote: the file's bytes as Windows-1251 characters, at most 100 of them and "…".
INSTANTIATE_TEST_SUITE_P(
    Quote, BestScoreBadFile,
    ::testing::Values(
        // Exactly 100 characters are quoted whole, more are cut.
        TBadFile{std::string(100, '9'), Refused(std::string(100, '9'))},
        TBadFile{std::string(101, '9'), Refused(std::string(100, '9') + "…")},
        // The bytes are Windows-1251 characters.
        TBadFile{"\xEF\xF1", "'пс' is not a valid integer value"},
        TBadFile{"\xB9\xA0\x31\x98", "'№\u00A01\uFFFD' is not a valid integer value"},
        // Cyrillic around the cut: whole characters only.
        TBadFile{std::string(98, '1') + "\xEF\xF1\xE0\xE1", Refused(std::string(98, '1') + "пс…")},
        TBadFile{std::string(99, '\xFF') + "\xB8\xA8", Refused(Times(99, "я") + "ё…")},
        TBadFile{std::string(100, '\xC0'), Refused(Times(100, "А"))},
        // Control characters show as they are, line breaks as CR LF.
        TBadFile{"\x01\t12\r\x7F\n", "'\x01\t12\r\n\x7F\r\n' is not a valid integer value"},
        TBadFile{std::string(99, 'x') + "\n5", Refused(std::string(99, 'x') + "\r…")}));

// Files far beyond any best score: a text (Head) and then Fill up to Size bytes in all,
// written a chunk at a time, or as a hole when Fill is the zero byte. Loading reads no more
// than the memo's limit of them, whatever their size, and refuses a text longer than it.
struct TLargeFile {
  std::string Name;
  std::string Head;
  char Fill;
  uint64_t Size;
  std::string Message;  // empty: a good file, giving Best
  int32_t Best = 0;
};

void PrintTo(const TLargeFile& F, std::ostream* Out) { *Out << F.Name << " (" << F.Size << " bytes)"; }

constexpr uint64_t kHundredMB = uint64_t{100} << 20;

void PutLargeFile(const std::string& Path, const TLargeFile& F) {
  TScratchFolder::Put(Path, F.Head);
  std::ofstream out(Path, std::ios::binary | std::ios::app);
  if (F.Fill == '\0') {
    out.close();
    fs::resize_file(Path, F.Size);
    return;
  }
  const std::string chunk(1 << 20, F.Fill);
  for (uint64_t left = F.Size - F.Head.size(); left > 0;) {
    const uint64_t n = std::min<uint64_t>(left, chunk.size());
    out.write(chunk.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  ASSERT_TRUE(out.flush()) << "cannot write " << Path;
}

// Whether the file at Path holds the bytes of F and nothing more, compared a chunk at a time.
bool HoldsLargeFile(const std::string& Path, const TLargeFile& F) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return false;
  std::string chunk(1 << 20, '\0');
  const std::string_view head(F.Head);
  uint64_t at = 0;
  for (;;) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::string_view got(chunk.data(), static_cast<size_t>(in.gcount()));
    if (got.empty()) return at == F.Size;
    // What of the text falls in this chunk; the fill follows it.
    const size_t text = at < head.size() ? std::min(got.size(), head.size() - static_cast<size_t>(at)) : 0;
    if (text > 0 && got.substr(0, text) != head.substr(static_cast<size_t>(at), text)) return false;
    if (got.find_first_not_of(F.Fill, text) != std::string_view::npos) return false;
    at += got.size();
  }
}

// A start with a file of 100 MB once took 340 MB; 10 MB leaves room for the allocator.
constexpr long kPeakGrowthKB = 10 * 1024;

class BestScoreLargeFile : public TempDataHome, public ::testing::WithParamInterface<TLargeFile> {};

TEST_P(BestScoreLargeFile, LoadReadsOnlyTheStart) {
  const TLargeFile& f = GetParam();
  PutLargeFile(File(), f);
  const auto before = FileIdentity(File());
  const std::optional<uint64_t> readBefore = BytesRead();
  const long peakBefore = PeakKB();
  TMemo memo1;
  if (f.Message.empty()) {
    LoadBestScore(memo1);
    EXPECT_EQ(BestScore, f.Best);
  } else {
    try {
      LoadBestScore(memo1);
      FAIL() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, f.Message);
      EXPECT_EQ(ErrorBoxText(e.Message), f.Message + ".");
    }
    EXPECT_EQ(BestScore, 0);
  }
  EXPECT_LE(PeakKB() - peakBefore, kPeakGrowthKB);
  if (readBefore) {
    // The limit, the byte beyond it, and /proc/self/io itself (Linux).
    EXPECT_LE(*BytesRead() - *readBefore, kMemoReadLimit + 1 + 4096);
  }
  EXPECT_EQ(FileIdentity(File()), before);  // reading never rewrites
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
}

// The save that replaces a refused file first copies it to snow.bmp.bak, byte for byte and
// without holding it in memory; a good one is replaced without a copy.
TEST_P(BestScoreLargeFile, SaveKeepsARefusedFileWhole) {
  const TLargeFile& f = GetParam();
  PutLargeFile(File(), f);
  TMemo memo1;
  try {
    LoadBestScore(memo1);
  } catch (const EConvertError&) {
  }
  const long peakBefore = PeakKB();
  SaveBestScore(memo1, 10);
  EXPECT_LE(PeakKB() - peakBefore, kPeakGrowthKB);
  EXPECT_EQ(Get(File()), "10");
  if (f.Message.empty()) {
    EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
  } else {
    EXPECT_EQ(FolderNames(), (TNames{"snow.bmp", "snow.bmp.bak"}));
    EXPECT_EQ(fs::file_size(Backup()), f.Size);
    EXPECT_TRUE(HoldsLargeFile(Backup(), f));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BestScoreLargeFile,
    ::testing::Values(
        TLargeFile{"Nines200000", "", '9', 200000, Refused(std::string(100, '9') + "…")},
        TLargeFile{"Nines100MB", "", '9', kHundredMB, Refused(std::string(100, '9') + "…")},
        TLargeFile{"CyrillicThenNines", "\xEF\xF1", '9', 1 << 20, Refused("пс" + std::string(98, '9') + "…")},
        // Text beyond the limit, then a hole of zero bytes up to 100 MB.
        TLargeFile{"TextBeyondTheLimitThenHole", std::string(70000, '5'), '\0', kHundredMB,
                   Refused(std::string(100, '5') + "…")},
        // Its first 65536 bytes read as 0, the whole text is no number.
        TLargeFile{"ZerosBeyondTheLimit", "", '0', 70000, Refused(std::string(100, '0') + "…")},
        TLargeFile{"OneBeyondTheLimit", std::string(kMemoReadLimit, ' ') + "5", ' ', kMemoReadLimit + 1,
                   Refused(std::string(100, ' ') + "…")},
        // A text of exactly the limit is read whole.
        TLargeFile{"ExactlyTheLimit", std::string(kMemoReadLimit - 1, ' ') + "5", ' ', kMemoReadLimit, "", 5},
        // A zero byte ends the text, whatever follows.
        TLargeFile{"SevenZero100MB", std::string("7\0", 2), 'x', kHundredMB, "", 7},
        TLargeFile{"SevenZeroHole", std::string("7\0", 2), '\0', kHundredMB, "", 7},
        TLargeFile{"LimitThenZero", std::string(kMemoReadLimit - 1, '0') + "8" + std::string(1, '\0'), '9',
                   1 << 20, "", 8}),
    [](const ::testing::TestParamInfo<TLargeFile>& Info) { return Info.param.Name; });

TEST_F(BestScoreFile, FolderAtThePathCannotBeCreated) {
  fs::create_directories(File());
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, "Cannot create file \"" + File() + "\". " + OSErrorDescription(kFolderInTheWay));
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
    EXPECT_EQ(e.Message, "Cannot create file \"" + File() + "\". " + OSErrorDescription(kNotAFolder));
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

// The page's save once more, on what another tab stored meanwhile: a score as high is adopted
// and left alone, a lower one is replaced by ours.
TEST_F(BestScoreFile, SaveAgainAdoptsAHigherStoredScoreAndKeepsIt) {
  BestScore = 250;
  PutFile("300");  // another tab's save since ours
  SaveBestScoreAgain();
  EXPECT_EQ(BestScore, 300);
  EXPECT_EQ(Get(File()), "300");
}

TEST_F(BestScoreFile, SaveAgainPutsOursOverALowerStoredScore) {
  PutFile("120");
  BestScore = 250;
  SaveBestScoreAgain();
  EXPECT_EQ(BestScore, 250);
  EXPECT_EQ(Get(File()), "250");
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
}

// A player who keeps the best score elsewhere and links it into place keeps the link.
TEST_F(BestScoreFile, SaveThroughALinkKeepsTheLink) {
  if (kOnWindows)
    GTEST_SKIP() << "links need a privilege on Windows, and a save there replaces the path itself";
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
  if (kOnWindows)
    GTEST_SKIP() << "links need a privilege on Windows, and a save there replaces the path itself";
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
    EXPECT_EQ(e.Message, "Cannot create file \"" + Backup() + "\". " + OSErrorDescription(kFolderInTheWay));
  }
  EXPECT_EQ(Get(File()), "120\n");
}

// --- The first start takes a score over from the first versions' place --------------------

// The former files in the order they are tried (a VirtualStore copy, then the place itself on
// Windows); nullopt where there is none.
struct TFormerFiles {
  const char* Name;
  std::optional<std::string> First, Second;
  int32_t Best;
};

class BestScoreFormerFiles : public TempDataHome, public ::testing::WithParamInterface<TFormerFiles> {
 protected:
  void SetUp() override {
    TempDataHome::SetUp();
    Former = {JoinPath({Old.Path(), "VirtualStore", "Program Files", "Kivro", "snow.bmp"}),
              JoinPath({Old.Path(), "program files", "Kivro", "snow.bmp"})};
  }
  // The former files' bytes as they are now.
  std::vector<std::optional<std::string>> Now() const {
    std::vector<std::optional<std::string>> now;
    for (const std::string& file : Former)
      now.push_back(FileExists(file) ? std::optional(Get(file)) : std::nullopt);
    return now;
  }

  TScratchFolder Old;
  std::vector<std::string> Former;
};

TEST_P(BestScoreFormerFiles, FirstStartTakesTheFirstValidScoreAndOnlyReads) {
  const std::vector<std::optional<std::string>> before{GetParam().First, GetParam().Second};
  for (size_t i = 0; i < Former.size(); ++i)
    if (before[i]) Put(Former[i], *before[i]);
  TMemo memo1;
  LoadBestScore(memo1, Former);  // nothing about a former file is worth an error box
  EXPECT_EQ(BestScore, GetParam().Best);
  EXPECT_EQ(Get(File()), std::to_string(GetParam().Best));  // in decimal, as a save writes it
  EXPECT_EQ(FolderNames(), TNames{"snow.bmp"});
  EXPECT_EQ(Now(), before);
  for (const std::string& file : Former) {
    if (FileExists(file)) {
      EXPECT_EQ(NamesIn(Utf8FromPath(PathFromUtf8(file).parent_path())), TNames{"snow.bmp"});
    }
  }

  // From now on the new file is the one: the former ones no longer count.
  for (const std::string& file : Former) Put(file, "990");
  ResetGameState();
  TMemo next;
  LoadBestScore(next, Former);
  EXPECT_EQ(BestScore, GetParam().Best);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BestScoreFormerFiles,
    ::testing::Values(TFormerFiles{"None", std::nullopt, std::nullopt, 0},
                      TFormerFiles{"VirtualStoreCopy", "250", std::nullopt, 250},
                      TFormerFiles{"PlaceItself", std::nullopt, "250", 250},
                      TFormerFiles{"CopyBeforePlace", "120", "250", 120},
                      TFormerFiles{"LineBreakPassedOver", "120\r\n", "250", 250},
                      TFormerFiles{"EmptyPassedOver", "", "250", 250},
                      // Read as a load reads: only the start, so a huge text is no number.
                      TFormerFiles{"HugePassedOver", std::string(100000, '9'), "250", 250},
                      TFormerFiles{"HexWrittenInDecimal", "$FA", std::nullopt, 250},
                      TFormerFiles{"NeitherValid", "сто", "2147483648", 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(BestScoreFile, FormerFilesAreNotReadOnceTheFileExists) {
  const TScratchFolder old;
  const std::string former = JoinPath({old.Path(), "snow.bmp"});
  Put(former, "250");
  PutFile("40");
  TMemo memo1;
  LoadBestScore(memo1, {former});
  EXPECT_EQ(BestScore, 40);
  EXPECT_EQ(Get(File()), "40");
}

TEST_F(BestScoreFile, FormerFolderOrUnreadableFileIsPassedOver) {
  const TScratchFolder old;
  const std::string folder = JoinPath({old.Path(), "a", "snow.bmp"});
  const std::string unreadable = JoinPath({old.Path(), "b", "snow.bmp"});
  const std::string good = JoinPath({old.Path(), "c", "snow.bmp"});
  fs::create_directories(PathFromUtf8(folder));
  Put(unreadable, "990");
  Put(good, "250");
  std::optional<TUnreadableFile> locked;
  if (WhyFilesCannotBeProtected().empty()) locked.emplace(unreadable);
  TMemo memo1;
  LoadBestScore(memo1, {folder, unreadable, good});
  EXPECT_EQ(BestScore, locked ? 250 : 990);
  locked.reset();
  EXPECT_EQ(Get(unreadable), "990");
  EXPECT_TRUE(fs::is_directory(PathFromUtf8(folder)));
}

// Unreadable: without permission bits on Linux, held open by another program that lets
// others rename it but not read it on Windows.
TEST_F(BestScoreFile, FileThatCannotBeOpenedIsMovedAside) {
  if (const std::string why = WhyFilesCannotBeProtected(); !why.empty()) GTEST_SKIP() << why;
  PutFile("120");
  std::optional<TUnreadableFile> unreadable(std::in_place, File());
  TMemo memo1;
  try {
    LoadBestScore(memo1);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message,
              "Cannot open file \"" + File() + "\". " + OSErrorDescription(unreadable->ErrorCode()));
  }
  SaveBestScore(memo1, 10);
  EXPECT_EQ(Get(File()), "10");
  unreadable.reset();  // readable again, where it has gone
  EXPECT_EQ(Get(Backup()), "120");
}

// A player whose user name has Cyrillic letters: the data folder lies below it (as
// C:\Users\Снежана\AppData\Roaming does on Windows), and the game makes it, starts, saves, keeps
// a spoilt file aside, takes turns at the folder lock and starts again there as anywhere else.
TEST_F(BestScoreFile, UserNameInCyrillicPlaysAndSaves) {
  const std::string home = kOnWindows ? JoinPath({Root, "Снежана", "AppData", "Roaming"})
                                      : JoinPath({Root, "Снежана", ".local", "share"});
  TScopedEnv dataHome(kDataHomeVariable, home.c_str());
  const std::string folder = JoinPath({home, "Kivro"});
  const std::string file = JoinPath({folder, "snow.bmp"});
  ASSERT_EQ(BestScorePath(), file);

  TMemo memo1;
  LoadBestScore(memo1);  // the first start makes the folders
  EXPECT_EQ(BestScore, 0);
  EXPECT_EQ(Get(file), "0");
  EXPECT_TRUE(SaveBestScore(memo1, 120).Written);
  EXPECT_EQ(Get(file), "120");
  {
    const TFolderLock lock(folder, std::chrono::milliseconds(0));
    EXPECT_TRUE(lock.Held());
    // Where no other program can be had (the web build), the lock is only taken.
    if (WhyNoOtherProcesses().empty()) {
      EXPECT_FALSE(OthersMayLockFolder(folder));
    }
  }

  Put(file, "сто");  // spoilt by hand
  ResetGameState();
  TMemo next;
  EXPECT_THROW(LoadBestScore(next), EConvertError);
  SaveBestScore(next, 250);
  EXPECT_EQ(Get(file), "250");
  EXPECT_EQ(Get(file + ".bak"), "сто");
  EXPECT_EQ(NamesIn(folder), (TNames{"snow.bmp", "snow.bmp.bak"}));

  ResetGameState();
  TMemo last;
  LoadBestScore(last);
  EXPECT_EQ(BestScore, 250);
  EXPECT_EQ(NamesIn(Root), TNames{"Снежана"});
}

}  // namespace
