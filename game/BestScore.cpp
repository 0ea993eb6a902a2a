#include "game/BestScore.h"

#include <filesystem>
#include <optional>

#include "game/GameState.h"
#include "platform/base/Convert.h"
#include "platform/base/Exception.h"
#include "platform/services/Files.h"

namespace {

// The memo's text as a best score. A text cut at the memo's read limit is refused as it
// stands: its beginning alone may read as a number that the whole text is not.
int32_t ScoreFromMemo(const TMemo& Memo1) {
  if (Memo1.TextCut) ThrowNotAnInteger(Memo1.Text);
  return StrToInt(Memo1.Text);
}

// Before a save replaces a file that the next start could not read, keep it beside as
// snow.bmp.bak, so a best score spoilt by hand (or a file we may not read) is never
// overwritten unseen. A failure to keep it fails the save: better no save than a lost file.
// The file is judged as a load would judge it, from its first bytes only, and copied a chunk
// at a time: a huge file is kept whole without being held in memory.
void KeepUnreadableFile(const std::string& Path) {
  if (!FileExists(Path)) return;
  const std::string backup = Path + ".bak";
  try {
    TMemo memo;
    memo.LoadFromFile(Path);
    ScoreFromMemo(memo);
    return;  // a good file needs no copy
  } catch (const EFOpenError&) {
    // Unreadable bytes cannot be copied; moving the file keeps them whole.
    RenameFile(Path, backup);
    return;
  } catch (const EConvertError&) {
  }
  try {
    CopyFileAtomic(Path, backup);
  } catch (const EFOpenError&) {
    // Readable at the start but not further on: moved whole instead, as above.
    RenameFile(Path, backup);
  }
}

// The folder of the file at Path. Through char8_t: libstdc++ on Windows would read a plain
// string in the ANSI code page, and a user name in Cyrillic would come back as other letters.
std::string FolderOf(const std::string& Path) {
  const std::u8string folder =
      std::filesystem::path(std::u8string(Path.begin(), Path.end())).parent_path().u8string();
  return std::string(folder.begin(), folder.end());
}

// The first score that one of Files holds by the rules of loading. A former file is the
// player's old record, not ours to judge aloud: one that is missing, unreadable or holds no
// number is passed over.
std::optional<int32_t> FormerScore(const std::vector<std::string>& Files) {
  for (const std::string& file : Files) {
    if (!FileExists(file)) continue;
    try {
      TMemo memo;
      memo.LoadFromFile(file);
      return ScoreFromMemo(memo);
    } catch (const EFOpenError&) {
    } catch (const EConvertError&) {
    }
  }
  return std::nullopt;
}

}  // namespace

std::string BestScorePath() { return UserDataFile("Kivro", "snow.bmp"); }

void LoadBestScore(TMemo& Memo1) { LoadBestScore(Memo1, FormerUserDataFiles("Kivro", "snow.bmp")); }

void LoadBestScore(TMemo& Memo1, const std::vector<std::string>& FormerFiles) {
  const std::string path = BestScorePath();
  if (FileExists(path)) {
    Memo1.LoadFromFile(path);
  } else {
    // First run (or a folder in the file's place): start from the score a first version of
    // the game left behind, else from zero. When the folder could not be made, the write
    // fails only because it is missing ("No such file or directory"); the player is told the
    // folder's own cause (a read-only or forbidden place) instead, still naming the file.
    Memo1.Text = IntToStr(FormerScore(FormerFiles).value_or(0));
    Memo1.TextCut = false;
    int folderError = 0;
    ForceDirectories(FolderOf(path), folderError);
    try {
      Memo1.SaveToFile(path);
    } catch (const EFCreateError&) {
      if (folderError != 0) ThrowCreateFileError(path, folderError);
      throw;
    }
  }
  BestScore = ScoreFromMemo(Memo1);
}

TBestScoreSave SaveBestScore(TMemo& Memo1, int32_t N) {
  const std::string path = BestScorePath();
  // Another copy of the game may have saved a higher score since we loaded ours; read the
  // file again while no other copy can replace it, so that a lower score never overwrites it.
  // A copy that hangs with the lock held must not stop this one: after a short wait it saves
  // as it would where no lock can be had.
  const TFolderLock lock(FolderOf(path), kBestScoreLockWait);
  try {
    Memo1.LoadFromFile(path);
    const int32_t stored = ScoreFromMemo(Memo1);
    if (stored >= N) return {stored, false};
  } catch (const EFOpenError&) {
    // No file, or one we may not read: saved as ever, which keeps an unreadable one aside.
  } catch (const EConvertError&) {
    // Not a number: saved as ever, which keeps the text aside.
  }
  Memo1.Text = IntToStr(N);
  KeepUnreadableFile(path);
  Memo1.SaveToFile(path);
  return {N, true};
}

void SaveBestScoreAgain() {
  TMemo memo;
  BestScore = SaveBestScore(memo, BestScore).Stored;
}
