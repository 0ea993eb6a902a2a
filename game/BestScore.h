// The best-score file: one decimal number in $XDG_DATA_HOME/Kivro/snow.bmp
// (~/.local/share/Kivro/snow.bmp when XDG_DATA_HOME is unset, empty or relative). Despite the
// name it is plain text. The text passes through the form's hidden memo Memo1.
//
// A file that cannot be read or does not hold a number is never lost: the save that first
// replaces it copies it to snow.bmp.bak beside it, whatever its size. Nothing is remembered
// between load and save for this; the save looks at the file it is about to replace, so a
// file spoilt while the game runs is kept as well.
//
// Two copies of the game may run at once on one file. A save never puts a lower score over
// a higher one that the other copy wrote since our start (see SaveBestScore).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/Memo.h"

// The file's full path, from the environment at the time of the call. Throws EFCreateError
// when the user has no home folder to keep it in.
std::string BestScorePath();

// How long a save waits for another copy of the game to finish its own.
inline constexpr std::chrono::milliseconds kBestScoreLockWait{2000};

// Sets BestScore from the file, creating the folder and a file holding "0" when there is
// none. Where a first version of the game kept its best score elsewhere (FormerUserDataFiles,
// platform/services/Files.h: on Windows under Program Files), the new file takes the first valid score
// found there instead of "0"; a former file is only read, and one that is unreadable or holds
// no number is passed over without a word. Throws EFOpenError, EFCreateError, EWriteError or
// EConvertError (messages quote the real path, or the text as ThrowNotAnInteger does,
// platform/base/Convert.h); BestScore is then left as it was. Reads only the file's first
// kMemoReadLimit + 1 bytes (platform/desktop/Memo.h): a text longer than the limit is refused with
// EConvertError, a zero byte ends the text.
void LoadBestScore(TMemo& Memo1);
// The same with the former files named by the caller, in the order they are tried.
void LoadBestScore(TMemo& Memo1, const std::vector<std::string>& FormerFiles);

// Replaces the file's content with N in decimal (the folder is not created here), unless the
// file already holds a score of N or more: another copy of the game, running beside this one,
// may have written it since our start. Copies take turns through a lock on the folder (one
// that cannot be had within kBestScoreLockWait is done without) and the file is read again
// under it, by the rules of loading. Answers the score the file holds afterwards, N or the
// one found, which is what BestScore should become, and whether the file was written. Throws
// EFCreateError or EWriteError; the file then keeps its previous content.
struct TBestScoreSave {
  int32_t Stored;  // the score in the file now
  bool Written;    // false when the file already held N or more and was left alone
};
TBestScoreSave SaveBestScore(TMemo& Memo1, int32_t N);

// BestScore saved once more, where another copy of the game may have stored its own since this
// one saved: by the rules of SaveBestScore, a stored score as high becomes BestScore, and
// nothing lower is written over it. Two tabs of the page share one storage, and a tab saves on
// the files as it last saw them, so the page keeps a save only after reading the stored files
// again under a lock its tabs share, and then has it done once more on them. The save reads
// the file before it writes, so a memo of its own serves as well as the form's, and it needs
// no form: the page may finish a store after the form has closed.
void SaveBestScoreAgain();
