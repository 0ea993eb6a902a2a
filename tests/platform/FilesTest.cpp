#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/FileFaults.h"
#include "harness/Processes.h"
#include "harness/ScratchFolder.h"
#include "harness/SystemFacts.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  std::string At(const std::string& Name) const { return Scratch.At(Name); }

  static void Put(const std::string& Path, const std::string& Bytes) { TScratchFolder::Put(Path, Bytes); }
  static std::string Get(const std::string& Path) { return TScratchFolder::Get(Path); }
  // Every name in a folder, so that a left-over temporary file shows.
  static std::vector<std::string> Names(const std::string& Folder) { return TScratchFolder::Names(Folder); }

  TScratchFolder Scratch;
  const std::string& Root = Scratch.Path();
};

std::string CreateMessage(const std::string& Path, int ErrorCode) {
  return "Cannot create file \"" + Path + "\". " + OSErrorDescription(ErrorCode);
}

TEST_F(FilesTest, FileExistsOnlyForRegularFiles) {
  Put(At("file"), "x");
  fs::create_directory(At("folder"));
  const std::string pipe = MakeNeitherFileNorFolder(Root);
  EXPECT_TRUE(FileExists(At("file")));
  EXPECT_FALSE(FileExists(At("folder")));
  EXPECT_FALSE(FileExists(pipe));
  EXPECT_FALSE(FileExists(At("missing")));
  EXPECT_FALSE(FileExists(At("file/below")));
}

TEST_F(FilesTest, ForceDirectoriesCreatesParentsAndNeverThrows) {
  EXPECT_TRUE(ForceDirectories(At("a/b/c")));
  EXPECT_TRUE(fs::is_directory(At("a/b/c")));
  EXPECT_TRUE(ForceDirectories(At("a/b/c")));  // already there
  EXPECT_TRUE(ForceDirectories(At("a/b/d/")));

  Put(At("file"), "x");
  EXPECT_FALSE(ForceDirectories(At("file")));
  EXPECT_FALSE(ForceDirectories(At("file/sub/sub")));
  EXPECT_FALSE(ForceDirectories(""));
  EXPECT_EQ(Get(At("file")), "x");
}

TEST_F(FilesTest, ForceDirectoriesTellsTheFolderCause) {
  Put(At("file"), "x");
  struct {
    std::string Path;
    bool Made;
    int ErrorCode;
  } cases[] = {
      {At("a/b"), true, 0},
      {At("a/b"), true, 0},
      {At("file"), false, kNotAFolder},
      {At("file/sub/sub"), false, kNotAFolder},
      {"", false, kNoSuchFolder},
  };
  for (const auto& c : cases) {
    int errorCode = -1;
    EXPECT_EQ(ForceDirectories(c.Path, errorCode), c.Made) << c.Path;
    EXPECT_EQ(errorCode, c.ErrorCode) << c.Path;
  }
}

TEST_F(FilesTest, ReadWholeFileKeepsEveryByte) {
  const std::string bytes("7\0\r\n\xff tail", 9);
  Put(At("f"), bytes);
  EXPECT_EQ(ReadWholeFile(At("f")), bytes);
  Put(At("empty"), "");
  EXPECT_EQ(ReadWholeFile(At("empty")), "");
}

TEST_F(FilesTest, ReadWholeFileReportsThePathAndCause) {
  try {
    ReadWholeFile(At("missing"));
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + At("missing") + "\". " + OSErrorDescription(kNoSuchFile));
  }
}

TEST_F(FilesTest, WriteFileAtomicCreatesAndReplaces) {
  WriteFileAtomic(At("f"), "1200");
  EXPECT_EQ(Get(At("f")), "1200");
  WriteFileAtomic(At("f"), "7");  // shorter: nothing of the old content may stay
  EXPECT_EQ(Get(At("f")), "7");
  WriteFileAtomic(At("f"), "");
  EXPECT_EQ(Get(At("f")), "");
  EXPECT_EQ(Names(Root), std::vector<std::string>{"f"});
}

TEST_F(FilesTest, WriteFileAtomicKeepsThePermissions) {
  Put(At("f"), "old");
  GiveUnusualSettings(At("f"));
  ASSERT_TRUE(HasUnusualSettings(At("f")));
  WriteFileAtomic(At("f"), "new");
  EXPECT_EQ(Get(At("f")), "new");
  EXPECT_TRUE(HasUnusualSettings(At("f")));
}

// A disk that fills after Room bytes: the write that reaches the limit is cut short, the
// next one fails as write(2) does on a full disk.
struct TFullDisk {
  size_t Room;
  size_t Written = 0;
  ssize_t operator()(int Handle, const void* Data, size_t Count) {
    if (Written >= Room) {
      errno = ENOSPC;
      return -1;
    }
    size_t n = std::min(Count, Room - Written);
    Written += n;
    return RawWrite(Handle, Data, n);
  }
};

TEST_F(FilesTest, ShortWriteLeavesTheOldFileWhole) {
  for (size_t room : {size_t{0}, size_t{1}, size_t{5}}) {
    SCOPED_TRACE(room);
    Put(At("f"), "previous");
    try {
      WriteFileAtomic(At("f"), "123456", TFullDisk{room});
      FAIL() << "a full disk went unnoticed";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message, "Stream write error");
    }
    EXPECT_EQ(Get(At("f")), "previous");
    EXPECT_EQ(Names(Root), std::vector<std::string>{"f"});
  }
}

TEST_F(FilesTest, WriteThatTakesNothingIsAnError) {
  // A write that returns 0 must not spin for ever.
  auto stuck = [](int, const void*, size_t) -> ssize_t { return 0; };
  EXPECT_THROW(WriteFileAtomic(At("f"), "1", stuck), EWriteError);
  EXPECT_FALSE(fs::exists(At("f")));
}

TEST_F(FilesTest, WritesInPiecesAndAfterInterruptions) {
  int calls = 0;
  auto trickle = [&](int Handle, const void* Data, size_t Count) -> ssize_t {
    if (++calls % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return RawWrite(Handle, Data, std::min<size_t>(Count, 2));
  };
  WriteFileAtomic(At("f"), "2147483647", trickle);
  EXPECT_EQ(Get(At("f")), "2147483647");
}

TEST_F(FilesTest, CreateErrorsNameTheRealPath) {
  // Missing folder: not created here.
  EXPECT_THROW(
      try { WriteFileAtomic(At("nowhere/f"), "0"); } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, CreateMessage(At("nowhere/f"), kNoSuchFolder));
        throw;
      },
      EFCreateError);
  EXPECT_FALSE(fs::exists(At("nowhere")));

  // A folder in the file's place stays as it was.
  fs::create_directories(At("dir/inner"));
  EXPECT_THROW(
      try { WriteFileAtomic(At("dir"), "0"); } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, CreateMessage(At("dir"), kFolderInTheWay));
        throw;
      },
      EFCreateError);
  EXPECT_TRUE(fs::is_directory(At("dir/inner")));
  EXPECT_EQ(Names(Root), std::vector<std::string>{"dir"});

  // A file where the folder should be.
  Put(At("plain"), "x");
  EXPECT_THROW(
      try { WriteFileAtomic(At("plain/f"), "0"); } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, CreateMessage(At("plain/f"), kFileOnTheWay));
        throw;
      },
      EFCreateError);
}

// A write-protected file (permission bits on Linux, the read-only attribute on Windows) is
// left as it is; an unreadable one is reported.
TEST_F(FilesTest, WriteProtectionIsRespected) {
  if (const std::string why = WhyFilesCannotBeProtected(); !why.empty()) GTEST_SKIP() << why;
  Put(At("f"), "120");
  ProtectFromWriting(At("f"));
  EXPECT_THROW(WriteFileAtomic(At("f"), "250"), EFCreateError);
  EXPECT_EQ(Get(At("f")), "120");
  EXPECT_EQ(Names(Root), std::vector<std::string>{"f"});

  // An unreadable file: the open error names it.
  const TUnreadableFile unreadable(At("f"));
  try {
    ReadWholeFile(At("f"));
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message,
              "Cannot open file \"" + At("f") + "\". " + OSErrorDescription(unreadable.ErrorCode()));
  }
}

// A file that another program holds open and shares with nobody is left whole: a save, a copy
// or a move over it says why, and leaves nothing beside it.
TEST_F(FilesTest, FileInUseIsLeftWhole) {
  if (const std::string why = TFileInUse::WhyNot(); !why.empty()) GTEST_SKIP() << why;
  Put(At("f"), "120");
  Put(At("from"), "250");
  std::optional<TFileInUse> inUse(std::in_place, At("f"));
  const std::function<void()> replacements[] = {
      [&] { WriteFileAtomic(At("f"), "250"); },
      [&] { CopyFileAtomic(At("from"), At("f")); },
      [&] { RenameFile(At("from"), At("f")); },
  };
  for (const auto& replace : replacements) {
    try {
      replace();
      FAIL() << "replaced a file in use";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message, CreateMessage(At("f"), TFileInUse::ErrorCode()));
    }
    EXPECT_EQ(Names(Root), (std::vector<std::string>{"f", "from"}));
  }
  inUse.reset();
  EXPECT_EQ(Get(At("f")), "120");
  EXPECT_EQ(Get(At("from")), "250");
}

// A save through a symbolic link replaces the file the link leads to, by rename (an opening
// of the old file made before the save still reads the old bytes, so it was not rewritten in
// place), and the link stays.
TEST_F(FilesTest, WriteFileAtomicThroughLinksReplacesTheTarget) {
  if (kOnWindows)
    GTEST_SKIP() << "links need a privilege on Windows, and a save there replaces the path itself";
  struct {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link path, what it holds
    std::string Target;
  } cases[] = {
      {"absolute", {{"game/f", At("real/f")}}, "real/f"},
      {"relative", {{"game/f", "../real/f"}}, "real/f"},
      {"same folder", {{"game/f", "g"}}, "game/g"},
      {"link to a link", {{"game/f", "../mid/f"}, {"mid/f", At("real/f")}}, "real/f"},
      {"through a linked folder", {{"game/f", "../alias/f"}, {"alias", "real"}}, "real/f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const char* folder : {"game", "mid", "real", "alias"}) fs::remove_all(At(folder));
    fs::create_directories(At("game"));
    fs::create_directories(At("mid"));
    Put(At(c.Target), "120");
    // Kept open rather than linked: Emscripten's file layer has no hard links.
    std::ifstream old(At(c.Target), std::ios::binary);
    ASSERT_TRUE(old.is_open());
    for (const auto& [link, content] : c.Links) fs::create_symlink(content, At(link));

    WriteFileAtomic(At("game/f"), "250");
    EXPECT_EQ(Get(At(c.Target)), "250");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "120")
        << "the old file was rewritten in place";
    for (const auto& [link, content] : c.Links) {
      EXPECT_TRUE(fs::is_symlink(At(link))) << link;
      EXPECT_EQ(fs::read_symlink(At(link)).string(), content) << link;
    }
    for (const std::string& folder : {At("game"), fs::path(At(c.Target)).parent_path().string()})
      for (const std::string& name : Names(folder)) EXPECT_FALSE(name.starts_with(".")) << "left: " << name;
  }
}

TEST_F(FilesTest, WriteFileAtomicThroughADanglingLink) {
  if (kOnWindows)
    GTEST_SKIP() << "links need a privilege on Windows, and a save there replaces the path itself";
  // The target is created, as a rewrite through the link would create it.
  fs::create_symlink("made", At("link"));
  WriteFileAtomic(At("link"), "7");
  EXPECT_TRUE(fs::is_symlink(At("link")));
  EXPECT_EQ(Get(At("made")), "7");
  EXPECT_EQ(Names(Root), (std::vector<std::string>{"link", "made"}));

  // Errors name the link, the path the caller knows.
  struct {
    std::string Link;
    std::string Content;
    int ErrorCode;
  } cases[] = {
      {"into-nowhere", "nowhere/f", ENOENT},
      {"loop", "loop", ELOOP},
  };
  for (const auto& c : cases) {
    fs::create_symlink(c.Content, At(c.Link));
    try {
      WriteFileAtomic(At(c.Link), "1");
      FAIL() << c.Link;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message, CreateMessage(At(c.Link), c.ErrorCode));
    }
    EXPECT_TRUE(fs::is_symlink(At(c.Link)));
  }
  EXPECT_FALSE(fs::exists(At("nowhere")));
}

// Temporary files of saves that died are cleared by the next save to the same file; those of
// running processes and every other name stay.
TEST_F(FilesTest, WriteFileAtomicRemovesOnlyDeadSavesLeftovers) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  const TProcessIds ids;
  const std::string dead = std::to_string(ids.Dead);
  ASSERT_NE(dead, "-1");
  const std::string neverRan = std::to_string(ids.NeverRan);
  const std::string live = std::to_string(ids.Live);
  const std::string self = std::to_string(CurrentProcessId());

  std::vector<std::string> gone = {
      ".f.tmp" + dead + "-0",
      ".f.tmp" + dead + "-17",
      ".f.tmp" + neverRan + "-0",
  };
  std::vector<std::string> kept = {
      ".f.tmp" + live + "-0",  // another copy may be saving right now
      ".f.tmp" + self + "-3",
      ".other.tmp" + dead + "-0",
      ".f.tmp" + dead + "-x",
      ".f.tmp" + dead + "-",
      ".f.tmp-0",
      ".f.tmp" + dead + "-0.bak",
      ".f.bak.tmp" + dead + "-0",
      "f.tmp" + dead + "-0",
  };
  // Another case is another name on Linux; on Windows it names the same file.
  (kOnWindows ? gone : kept).push_back(".F.tmp" + dead + "-5");
  Put(At("f"), "120");
  for (const auto& name : gone) Put(At(name), "lost");
  for (const auto& name : kept) Put(At(name), "kept");
  fs::create_directory(At(".f.tmp" + dead + "-1"));   // not a file any save of ours made
  Put(At("elsewhere/.f.tmp" + dead + "-0"), "kept");  // not the folder the save writes in

  WriteFileAtomic(At("f"), "250");
  EXPECT_EQ(Get(At("f")), "250");
  std::vector<std::string> expected = kept;
  expected.push_back("f");
  expected.push_back(".f.tmp" + dead + "-1");
  expected.push_back("elsewhere");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names(Root), expected);
  for (const auto& name : kept) EXPECT_EQ(Get(At(name)), "kept") << name;
  EXPECT_EQ(Names(At("elsewhere")), std::vector<std::string>{".f.tmp" + dead + "-0"});
}

TEST_F(FilesTest, LeftoversBesideALinkedFileAreClearedWhereItIsWritten) {
  if (kOnWindows)
    GTEST_SKIP() << "links need a privilege on Windows, and a save there replaces the path itself";
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  const TProcessIds ids;
  const std::string dead = std::to_string(ids.Dead);
  Put(At("real/snow.bmp"), "120");
  fs::create_directories(At("game"));
  fs::create_symlink("../real/snow.bmp", At("game/snow.bmp"));
  const std::string stale = ".snow.bmp.tmp" + dead + "-0";
  Put(At("real/" + stale), "lost");
  Put(At("game/" + stale), "kept");

  WriteFileAtomic(At("game/snow.bmp"), "250");
  EXPECT_EQ(Names(At("real")), std::vector<std::string>{"snow.bmp"});
  EXPECT_EQ(Names(At("game")), (std::vector<std::string>{stale, "snow.bmp"}));
}

TEST_F(FilesTest, RenameFileMovesAndReportsTheTarget) {
  Put(At("a"), "bytes");
  Put(At("b"), "old");
  RenameFile(At("a"), At("b"));
  EXPECT_EQ(Get(At("b")), "bytes");
  EXPECT_FALSE(fs::exists(At("a")));
  try {
    RenameFile(At("a"), At("c"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, CreateMessage(At("c"), kNoSuchFile));
  }
}

TEST(OSErrorDescription, HasNoTrailingBlanksOrFullStops) {
  const std::string missing = OSErrorDescription(kNoSuchFile);
  EXPECT_NE(std::find(std::begin(kNoSuchFileTexts), std::end(kNoSuchFileTexts), missing),
            std::end(kNoSuchFileTexts))
      << missing;
  for (int code = 0; code < 140; ++code) {
    std::string text = OSErrorDescription(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_NE(text.back(), '.') << code;
    EXPECT_NE(text.back(), ' ') << code;
    EXPECT_NE(text.back(), '\n') << code;
  }
}

TEST(UserDataHome, FollowsAnAbsoluteXdgDataHomeThenHome) {
  if (kOnWindows) GTEST_SKIP() << "Windows has no XDG_DATA_HOME or HOME: APPDATA serves there";
  struct {
    const char* Xdg;  // nullptr: unset
    const char* Expected;
  } cases[] = {
      {"/data/xdg", "/data/xdg"},
      {"/data/xdg/", "/data/xdg"},
      {"", "/home/snow/.local/share"},
      {nullptr, "/home/snow/.local/share"},
      // Relative: it would follow the folder the game was started from, so it is ignored.
      {"data", "/home/snow/.local/share"},
      {"./data", "/home/snow/.local/share"},
      {"~/data", "/home/snow/.local/share"},
  };
  TScopedEnv home("HOME", "/home/snow");
  for (const auto& c : cases) {
    TScopedEnv xdg("XDG_DATA_HOME", c.Xdg);
    EXPECT_EQ(UserDataHome(), c.Expected) << (c.Xdg ? c.Xdg : "(unset)");
    EXPECT_EQ(UserDataFile("Kivro", "snow.bmp"), std::string(c.Expected) + "/Kivro/snow.bmp");
  }
}

// Without HOME the user database gives the home folder. (A user without one there gets no
// data folder at all: BestScoreFile.WithoutAnyHomeTheStartReportsIt.)
TEST(UserDataHome, WithoutHomeTheUserDatabaseGivesIt) {
  if (kOnWindows) GTEST_SKIP() << "Windows has no HOME and no user database: its own roaming folder serves";
  if (const std::string why = WhyNoUserDatabase(); !why.empty()) GTEST_SKIP() << why;
  TScopedEnv home("HOME", nullptr);
  TScopedEnv xdg("XDG_DATA_HOME", "relative");
  const std::string database = HomeInUserDatabase();
  ASSERT_FALSE(database.empty());
  EXPECT_EQ(UserDataHome(), database + "/.local/share");
}

// On Windows APPDATA names the folder when it is absolute; otherwise the system's own roaming
// folder serves, whatever APPDATA holds.
TEST(UserDataHome, FollowsAnAbsoluteAppDataThenTheRoamingFolder) {
  if (!kOnWindows) GTEST_SKIP() << "APPDATA means nothing outside Windows";
  std::string roaming;
  {
    TScopedEnv unset("APPDATA", nullptr);
    roaming = UserDataHome();
  }
  ASSERT_TRUE(fs::path(roaming).is_absolute()) << roaming;
  struct {
    const char* AppData;  // nullptr: unset
    std::string Expected;
  } cases[] = {
      {"C:\\Users\\Снежана\\AppData\\Roaming", "C:\\Users\\Снежана\\AppData\\Roaming"},
      {"D:\\Data\\", "D:\\Data"},
      {"D:/Data/", "D:/Data"},
      {"\\\\server\\profiles\\snow", "\\\\server\\profiles\\snow"},
      {"", roaming},
      {nullptr, roaming},
      // Relative, or only partly absolute: it would depend on where the game was started.
      {"Data", roaming},
      {"\\Data", roaming},
      {"C:Data", roaming},
  };
  for (const auto& c : cases) {
    TScopedEnv appData("APPDATA", c.AppData);
    EXPECT_EQ(UserDataHome(), c.Expected) << (c.AppData ? c.AppData : "(unset)");
    EXPECT_EQ(UserDataFile("Kivro", "snow.bmp"), c.Expected + "\\Kivro\\snow.bmp");
  }
}

// The first versions kept their files under c:\program files, and Windows keeps what they
// wrote there without the right to in the user's VirtualStore. Linux has no such place.
TEST(FormerUserDataFiles, VirtualStoreCopyThenTheProgramFilesPlace) {
  if (!kOnWindows) {
    EXPECT_EQ(FormerUserDataFiles("Kivro", "snow.bmp"), std::vector<std::string>{});
    return;
  }
  std::string local;
  {
    TScopedEnv unset("LOCALAPPDATA", nullptr);
    const std::vector<std::string> files = FormerUserDataFiles("Kivro", "snow.bmp");
    ASSERT_EQ(files.size(), 2u);
    local = files[0].substr(
        0, files[0].size() - std::string("\\VirtualStore\\Program Files\\Kivro\\snow.bmp").size());
    ASSERT_TRUE(fs::path(local).is_absolute()) << files[0];
  }
  struct {
    const char* LocalAppData;  // nullptr: unset
    std::string Local;
  } cases[] = {
      {"C:\\Users\\Снежана\\AppData\\Local", "C:\\Users\\Снежана\\AppData\\Local"},
      {"D:\\Local\\", "D:\\Local"},
      {"D:\\", "D:"},
      {nullptr, local},
      {"Local", local},  // relative: ignored, as APPDATA is
  };
  for (const auto& c : cases) {
    TScopedEnv localAppData("LOCALAPPDATA", c.LocalAppData);
    EXPECT_EQ(FormerUserDataFiles("Kivro", "snow.bmp"),
              (std::vector<std::string>{c.Local + "\\VirtualStore\\Program Files\\Kivro\\snow.bmp",
                                        "c:\\program files\\Kivro\\snow.bmp"}))
        << (c.LocalAppData ? c.LocalAppData : "(unset)");
  }
}

TEST_F(FilesTest, MemoLoadsUpToZeroByteWithCrLfBreaks) {
  struct {
    std::string Bytes;
    std::string Text;
  } cases[] = {
      {"250", "250"},
      {"", ""},
      {std::string("7\0"
                   "99\n",
                   4),
       "7"},
      {"120\n", "120\r\n"},
      {"120\r", "120\r\n"},
      {"120\r\n", "120\r\n"},
      {"a\n\rb\r\r\nc", "a\r\n\r\nb\r\n\r\nc"},
  };
  TMemo memo;
  EXPECT_EQ(memo.Text, "Memo1");
  for (const auto& c : cases) {
    Put(At("m"), c.Bytes);
    memo.LoadFromFile(At("m"));
    EXPECT_EQ(memo.Text, c.Text);
  }
  memo.Text = "250";
  memo.SaveToFile(At("m"));
  EXPECT_EQ(Get(At("m")), "250");
}

TEST_F(FilesTest, ReadFileStartReadsUpToTheLimit) {
  const std::string bytes("7\0\r\n\xff tail", 9);
  Put(At("f"), bytes);
  EXPECT_EQ(ReadFileStart(At("f"), 0), "");
  EXPECT_EQ(ReadFileStart(At("f"), 4), bytes.substr(0, 4));
  EXPECT_EQ(ReadFileStart(At("f"), 9), bytes);
  EXPECT_EQ(ReadFileStart(At("f"), 1000), bytes);
  Put(At("empty"), "");
  EXPECT_EQ(ReadFileStart(At("empty"), 10), "");
  try {
    ReadFileStart(At("missing"), 10);
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + At("missing") + "\". " + OSErrorDescription(kNoSuchFile));
  }
}

// Bytes of every value over several of the copy's chunks, ending within one.
std::string ManyBytes(size_t Size) {
  std::string bytes(Size, '\0');
  for (size_t i = 0; i < Size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST_F(FilesTest, CopyFileAtomicCopiesEveryByteAndReplaces) {
  const std::string bytes = ManyBytes(300000);
  Put(At("from"), bytes);
  CopyFileAtomic(At("from"), At("to"));
  EXPECT_EQ(Get(At("to")), bytes);
  Put(At("short"), "12");
  CopyFileAtomic(At("short"), At("to"));  // shorter: nothing of the old content may stay
  EXPECT_EQ(Get(At("to")), "12");
  Put(At("empty"), "");
  CopyFileAtomic(At("empty"), At("to"));
  EXPECT_EQ(Get(At("to")), "");
  EXPECT_EQ(Get(At("from")), bytes);
  EXPECT_EQ(Names(Root), (std::vector<std::string>{"empty", "from", "short", "to"}));
}

TEST_F(FilesTest, CopyFileAtomicKeepsTheTargetsPermissions) {
  Put(At("from"), "new");
  Put(At("to"), "old");
  GiveUnusualSettings(At("to"));
  ASSERT_TRUE(HasUnusualSettings(At("to")));
  CopyFileAtomic(At("from"), At("to"));
  EXPECT_EQ(Get(At("to")), "new");
  EXPECT_TRUE(HasUnusualSettings(At("to")));
}

TEST_F(FilesTest, CopyFileAtomicIsAllOrNothing) {
  const std::string bytes = ManyBytes(200000);
  Put(At("from"), bytes);
  for (size_t room : {size_t{0}, size_t{1}, size_t{65536}, size_t{199999}}) {
    SCOPED_TRACE(room);
    Put(At("to"), "previous");
    EXPECT_THROW(CopyFileAtomic(At("from"), At("to"), TFullDisk{room}), EWriteError);
    EXPECT_EQ(Get(At("to")), "previous");
    EXPECT_EQ(Names(Root), (std::vector<std::string>{"from", "to"}));
  }
  // Pieces and interruptions are no failure.
  int calls = 0;
  auto trickle = [&](int Handle, const void* Data, size_t Count) -> ssize_t {
    if (++calls % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return RawWrite(Handle, Data, std::min<size_t>(Count, 1000));
  };
  CopyFileAtomic(At("from"), At("to"), trickle);
  EXPECT_EQ(Get(At("to")), bytes);
  EXPECT_EQ(Get(At("from")), bytes);
}

TEST_F(FilesTest, CopyFileAtomicNamesTheFileItCannotUse) {
  Put(At("to"), "previous");
  try {
    CopyFileAtomic(At("missing"), At("to"));
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message, "Cannot open file \"" + At("missing") + "\". " + OSErrorDescription(kNoSuchFile));
  }
  EXPECT_EQ(Get(At("to")), "previous");

  Put(At("from"), "1");
  fs::create_directories(At("folder/inner"));  // a folder where the copy must go
  try {
    CopyFileAtomic(At("from"), At("folder"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message, CreateMessage(At("folder"), kFolderInTheWay));
  }
  EXPECT_THROW(CopyFileAtomic(At("from"), At("nowhere/to")), EFCreateError);
  EXPECT_FALSE(fs::exists(At("nowhere")));
  EXPECT_EQ(Names(Root), (std::vector<std::string>{"folder", "from", "to"}));
}

std::string CrLfs(size_t N) {
  std::string text;
  for (size_t i = 0; i < N; ++i) text += "\r\n";
  return text;
}

// The memo reads kMemoReadLimit bytes of text and one more to know whether the text goes on;
// a longer text is marked, with the text of the first kMemoReadLimit bytes kept.
TEST_F(FilesTest, MemoLoadsAtMostTheLimit) {
  const size_t limit = kMemoReadLimit;
  struct {
    std::string Bytes;
    std::string Text;
    bool Cut;
  } cases[] = {
      {std::string(limit, '0'), std::string(limit, '0'), false},
      {std::string(limit + 1, '0'), std::string(limit, '0'), true},
      {std::string(70000, '0'), std::string(limit, '0'), true},
      {std::string(limit, '5') + '\0' + std::string(10, '5'), std::string(limit, '5'), false},
      {"4" + std::string(1, '\0') + std::string(limit + 10, '5'), "4", false},
      {std::string(limit, '\n'), CrLfs(limit), false},  // line breaks grow to two bytes each
      {std::string(limit - 1, ' ') + "\r\n", std::string(limit - 1, ' ') + "\r\n", true},
  };
  TMemo memo;
  for (const auto& c : cases) {
    Put(At("m"), c.Bytes);
    memo.LoadFromFile(At("m"));
    EXPECT_EQ(memo.Text, c.Text) << c.Bytes.size() << " bytes";
    EXPECT_EQ(memo.TextCut, c.Cut) << c.Bytes.size() << " bytes";
  }
  // A failed load changes nothing.
  Put(At("m"), std::string(limit + 1, '1'));
  memo.LoadFromFile(At("m"));
  EXPECT_THROW(memo.LoadFromFile(At("missing")), EFOpenError);
  EXPECT_EQ(memo.Text, std::string(limit, '1'));
  EXPECT_TRUE(memo.TextCut);
}

using namespace std::chrono_literals;

// A lock of Folder that another thread takes at once and keeps until Release. On Windows the
// lock belongs to a thread, so that another of this program's locks must be another thread's;
// flock does not mind either way.
class TLockInAnotherThread {
 public:
  explicit TLockInAnotherThread(const std::string& Folder)
      : FThread([this, Folder] {
          const TFolderLock lock(Folder, 0ms);
          std::unique_lock hold(FMutex);
          FHeld = lock.Held();
          FTaken = true;
          FChanged.notify_all();
          FChanged.wait(hold, [this] { return FReleased; });
        }) {
    std::unique_lock wait(FMutex);
    FChanged.wait(wait, [this] { return FTaken; });
  }
  ~TLockInAnotherThread() {
    Release();
    FThread.join();
  }
  bool Held() const { return FHeld; }
  void Release() {
    std::lock_guard lock(FMutex);
    FReleased = true;
    FChanged.notify_all();
  }

 private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FTaken = false;
  bool FHeld = false;
  bool FReleased = false;
  std::thread FThread;  // last: it starts at once and uses the rest
};

TEST_F(FilesTest, FolderLockKeepsOthersOutUntilItEnds) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  const std::string folder = At("shared");
  fs::create_directory(folder);
  Put(folder + "/snow.bmp", "120");
  {
    const TFolderLock lock(folder, 0ms);
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(OthersMayLockFolder(folder));
    EXPECT_EQ(Names(folder), std::vector<std::string>{"snow.bmp"}) << "no lock file beside";
  }
  EXPECT_TRUE(OthersMayLockFolder(folder));
  {
    const TFolderLock again(folder, 0ms);  // and it can be taken again
    EXPECT_FALSE(OthersMayLockFolder(folder));
  }
}

TEST_F(FilesTest, FolderLockThatCannotBeTakenHoldsNothing) {
  Put(At("plain"), "x");
  const std::string cannot[] = {At("missing"), At("plain")};
  for (const std::string& path : cannot) {
    const TFolderLock lock(path, 1000ms);
    EXPECT_FALSE(lock.Held()) << path;
  }
  EXPECT_EQ(Names(Root), std::vector<std::string>{"plain"});
}

// A copy that dies holding the lock does not keep it: flock goes with the process, and a
// Windows mutex goes to the next one who waits, as abandoned.
TEST_F(FilesTest, FolderLockOfACopyThatDiedIsFree) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  THungCopy other(Root);
  ASSERT_TRUE(other.Locked());
  EXPECT_FALSE(OthersMayLockFolder(Root));
  other.Die();
  const TFolderLock lock(Root, 0ms);
  EXPECT_TRUE(lock.Held());
}

// A lock that another opening keeps is waited for, but only so long: then nothing is held,
// and the other keeps its lock. One that is let go during the wait is taken.
TEST_F(FilesTest, FolderLockWaitsForAnotherAtMostItsLimit) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  TLockInAnotherThread other(Root);
  ASSERT_TRUE(other.Held());
  for (const auto wait : {0ms, 1ms, 150ms}) {
    const auto start = std::chrono::steady_clock::now();
    const TFolderLock lock(Root, wait);
    EXPECT_FALSE(lock.Held()) << wait.count();
    EXPECT_GE(std::chrono::steady_clock::now() - start, wait);
    EXPECT_FALSE(OthersMayLockFolder(Root)) << "the other still holds it";
  }
  std::thread letGo([&] {
    std::this_thread::sleep_for(50ms);
    other.Release();
  });
  const TFolderLock lock(Root, 60s);
  letGo.join();
  EXPECT_TRUE(lock.Held());
  EXPECT_FALSE(OthersMayLockFolder(Root));
}

}  // namespace
