// Faults on the best-score file while matches end, through the clock as the form owns it.
// For every fault: the best score read at start-up survives (in memory and in the file
// wherever the fault leaves the file in place), the failure is reported once however many
// ticks retry the save, no temporary file is left behind, and the first save after the
// fault is gone writes the new best score, which the next start reads.
//
// The tests run as root in CI, where permission bits stop nothing: the faults are paths
// that fail for everyone, a full file system (a small tmpfs, in a mount namespace of the
// test's own, where the system allows mounting), a file-size limit, and a process killed
// between writing and renaming. Windows has neither small file systems nor size limits; there
// a file that another program holds open is a fault of its own.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "TempDataHome.h"
#include "game/BestScore.h"
#include "game/GameState.h"
#include "game/Match.h"
#include "harness/FileFaults.h"
#include "harness/Processes.h"
#include "harness/SystemFacts.h"
#include "platform/base/Exception.h"
#include "platform/desktop/Memo.h"
#include "platform/services/Files.h"

namespace fs = std::filesystem;

namespace {

using TNames = std::vector<std::string>;

class BestScoreFault : public TempDataHome {
 protected:
  void TearDown() override {
    FMount.reset();
    TempDataHome::TearDown();
  }

  // Start-up with a file holding Text, as FormCreate does it.
  void StartUp(const std::string& Text) {
    PutFile(Text);
    LoadBestScore(Memo1);
    AttractMode = true;
  }
  // A match that scores NewScore, ended by the 61st tick after the click.
  void PlayMatch(int32_t NewScore) {
    StartMatch();
    Score = NewScore;
    for (int tick = 0; tick < 61; ++tick) Clock.Tick(Memo1);
    ASSERT_TRUE(AttractMode);
  }
  // Names in the Kivro folder that a save left behind.
  TNames Temporaries() const {
    TNames left;
    if (!fs::is_directory(Folder())) return left;
    for (const std::string& name : FolderNames())
      if (name != "snow.bmp") left.push_back(name);
    return left;
  }

  // The whole story of one fault: start-up reads 120; a match scoring 250 ends while Fault
  // holds and the clock ticks five more times; Mend removes the fault, one more tick.
  // KeptAt is where the file holding 120 must still be during the fault ("" when the fault
  // itself took its place).
  void ExpectSurvivesReportsOnceAndHeals(const std::function<void()>& Fault,
                                         const std::function<void()>& Mend, const std::string& Message,
                                         const std::string& KeptAt) {
    StartUp("120");
    Fault();
    PlayMatch(250);
    for (int tick = 0; tick < 5; ++tick) Clock.Tick(Memo1);
    EXPECT_EQ(Reports, TNames{Message});
    EXPECT_EQ(BestScore, 120);
    if (!KeptAt.empty()) {
      EXPECT_EQ(Get(KeptAt), "120");
    }
    EXPECT_EQ(Temporaries(), TNames{});

    Mend();
    Clock.Tick(Memo1);
    EXPECT_EQ(BestScore, 250);
    EXPECT_EQ(Get(File()), "250");
    EXPECT_EQ(Reports.size(), 1u) << "a successful save reports nothing";
    EXPECT_EQ(Temporaries(), TNames{});

    ResetGameState();
    TMemo next;
    LoadBestScore(next);
    EXPECT_EQ(BestScore, 250);
  }

  // Mounts a tmpfs with Options over Root (the data folder), in a mount namespace of this
  // process's own so that nobody else sees it. False where the system does not allow it.
  bool MountSmallFileSystem(const std::string& Options) {
    FMount.emplace(Root, Options);
    return FMount->Mounted();
  }
  // Filler files beside the Kivro folder: one that takes every free byte, or empty ones
  // that take every free inode.
  void FillBytes() { EXPECT_EQ(FMount->FillBytes(Root + "/filler"), ENOSPC); }
  void FillInodes() { EXPECT_EQ(FMount->FillInodes(Root + "/filler"), ENOSPC); }
  void RemoveFillers() {
    for (const auto& entry : fs::directory_iterator(Root))
      if (entry.path().filename().string().starts_with("filler")) fs::remove(entry.path());
  }

  std::string CreateError(int ErrorCode) const {
    return "Cannot create file \"" + File() + "\". " + OSErrorDescription(ErrorCode);
  }

  TMemo Memo1;
  TNames Reports;
  TMatchClock Clock{[this](const std::exception& E) { Reports.push_back(E.what()); }};

 private:
  std::optional<TSmallFileSystem> FMount;
};

TEST_F(BestScoreFault, FolderAtThePath) {
  ExpectSurvivesReportsOnceAndHeals(
      [&] {
        fs::remove(File());
        fs::create_directory(File());
        Put(File() + "/inside", "kept");
      },
      [&] {
        EXPECT_EQ(Get(File() + "/inside"), "kept") << "the folder in the way is left alone";
        fs::remove_all(File());
      },
      CreateError(kFolderInTheWay), "");
}

TEST_F(BestScoreFault, PlainFileWhereTheFolderMustBe) {
  const std::string away = Root + "/Kivro.away";
  ExpectSurvivesReportsOnceAndHeals(
      [&] {
        fs::rename(Folder(), away);
        std::ofstream(Folder()) << "x";
      },
      [&] {
        EXPECT_EQ(Get(Folder()), "x");
        fs::remove(Folder());
        fs::rename(away, Folder());
      },
      CreateError(kFileOnTheWay), away + "/snow.bmp");
}

TEST_F(BestScoreFault, DiskFull) {
  if (!MountSmallFileSystem("size=64k,nr_inodes=64"))
    GTEST_SKIP() << "no small file system can be mounted here"
                 << (TFileSizeLimit::WhyNot().empty() ? "; FileSizeLimit fails the write instead" : "");
  ExpectSurvivesReportsOnceAndHeals([&] { FillBytes(); }, [&] { RemoveFillers(); }, "Stream write error",
                                    File());
}

TEST_F(BestScoreFault, NoFreeInodes) {
  if (!MountSmallFileSystem("size=64k,nr_inodes=16"))
    GTEST_SKIP() << "no small file system can be mounted here";
  // The temporary file cannot even be made.
  ExpectSurvivesReportsOnceAndHeals([&] { FillInodes(); }, [&] { RemoveFillers(); }, CreateError(ENOSPC),
                                    File());
}

// A data folder where nothing may be made (a read-only file system for root, whom permission
// bits do not stop; a folder without write permission for anyone else; on Windows, a folder
// whose access rules forbid it): the box names the best-score file with the folder's own
// cause, not "No such file or directory" from the write that follows, whether the place
// comes from XDG_DATA_HOME or from HOME (APPDATA on Windows).
TEST_F(BestScoreFault, ReadOnlyPlaceNamesTheFolderCause) {
  int cause = 0;
  if (!WhyFilesCannotBeProtected().empty()) {
    if (!MountSmallFileSystem("size=64k,ro")) GTEST_SKIP() << "no read-only file system can be mounted here";
    cause = EROFS;
  } else {
    cause = ForbidMakingIn(Root);
    if (cause == 0) GTEST_SKIP() << "this system does not keep a folder's access rules (wine does not)";
  }
  struct TPlace {
    const char* DataHome;  // nullptr: unset, the place is under HOME
    std::string File;
  };
  std::vector<TPlace> cases = {{Root.c_str(), JoinPath({Root, "Kivro", "snow.bmp"})}};
  if (!kOnWindows) cases.push_back({nullptr, Root + "/.local/share/Kivro/snow.bmp"});
  TScopedEnv home("HOME", Root.c_str());
  for (const auto& c : cases) {
    TScopedEnv dataHome(kDataHomeVariable, c.DataHome);
    ASSERT_EQ(BestScorePath(), c.File);
    try {
      LoadBestScore(Memo1);
      FAIL() << c.File;
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message, "Cannot create file \"" + c.File + "\". " + OSErrorDescription(cause));
    }
    EXPECT_EQ(BestScore, 0);
  }
  EXPECT_EQ(NamesIn(Root), TNames{});
}

// A write beyond the process's file-size limit fails as on a full disk, for root as well.
TEST_F(BestScoreFault, FileSizeLimit) {
  if (const std::string why = TFileSizeLimit::WhyNot(); !why.empty()) GTEST_SKIP() << why;
  TFileSizeLimit limit;
  ExpectSurvivesReportsOnceAndHeals([&] { ASSERT_TRUE(limit.Apply()); }, [&] { limit.Undo(); },
                                    "Stream write error", File());
}

// Another program holds the file open and shares it with nobody: the save can neither read
// it, nor move it aside, nor replace it. It says so once, and the file is whole afterwards.
TEST_F(BestScoreFault, FileInUseByAnotherProgram) {
  if (const std::string why = TFileInUse::WhyNot(); !why.empty()) GTEST_SKIP() << why;
  std::optional<TFileInUse> inUse;
  // An unreadable file is moved aside before the save, and that is what fails first.
  const std::string message =
      "Cannot create file \"" + Backup() + "\". " + OSErrorDescription(TFileInUse::ErrorCode());
  ExpectSurvivesReportsOnceAndHeals([&] { inUse.emplace(File()); },
                                    [&] {
                                      inUse.reset();
                                      EXPECT_EQ(Get(File()), "120");
                                    },
                                    message, "");
}

// The process dies after the new content is written and before it is renamed into place:
// the old file is whole, the left-over temporary file does not stand in the way of the
// next start, and the next save clears it away, its process being gone.
TEST_F(BestScoreFault, CrashBetweenWritingAndRenaming) {
  if (const std::string why = WhyNoOtherProcesses(); !why.empty()) GTEST_SKIP() << why;
  StartUp("120");
  const TCrashedSave crashed(File(), "250");
  ASSERT_TRUE(crashed.DiedWhileSaving()) << "the child did not die while saving";
  const TNames leftover = Temporaries();
  ASSERT_EQ(leftover.size(), 1u);
  EXPECT_EQ(Get(Folder() + "/" + leftover[0]), "250") << "the content was written";
  EXPECT_EQ(Get(File()), "120");

  // The next run: starts with the old best score and saves a new one.
  ResetGameState();
  StartUp("120");
  EXPECT_EQ(BestScore, 120);
  // A leftover that carries the very name this process would use first (a crashed run of
  // an earlier boot with our process id) is stepped around, and kept: its process id is
  // that of a running process.
  // Begun as a std::string: GCC 12 at -O3 takes `"." + std::string&&` (an insert at the
  // front) for an overlapping copy of exabytes (its bug 105329) and warns.
  const std::string ours = std::string(".") + fs::path(File()).filename().string() + ".tmp" +
                           std::to_string(CurrentProcessId()) + "-0";
  Put(Folder() + "/" + ours, "999");
  PlayMatch(250);
  EXPECT_EQ(Reports, TNames{});
  EXPECT_EQ(BestScore, 250);
  EXPECT_EQ(Get(File()), "250");
  EXPECT_EQ(Get(Folder() + "/" + ours), "999");
  EXPECT_EQ(Temporaries(), TNames{ours}) << "the dead run's leftover is gone, no new one is left";
}

}  // namespace
