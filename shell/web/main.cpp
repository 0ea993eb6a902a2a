// Program entry in a browser: the application and the main form as on the desktop
// (shell/main.cpp), but the loop is the browser's (RunInBrowser), so main hands them over
// and returns while the game goes on.
#include <cstdio>
#include <exception>
#include <memory>

#include "game/BestScore.h"
#include "game/GameState.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Memo.h"
#include "platform/desktop/web/BrowserLoop.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/MainForm.h"

int main() {
  try {
    std::unique_ptr<ISystem> system = CreateSdlSystem();
    auto application = std::make_unique<TApplication>(*system);
    auto mainForm = std::make_unique<TMainForm>(*application);
    // Two tabs of the page share one storage, and a tab saves on the files as it last saw
    // them. So the page keeps a save only after reading the stored files again under a lock
    // its tabs share, and has the save done once more on them, by the very rules of the
    // desktop's save: a score that another tab stored meanwhile and that is as high becomes
    // the best score, and nothing lower is written over it. The save reads the file before
    // it writes, so a memo of its own serves as well as the form's, and it needs no form: the
    // page may finish a store after the form has closed.
    RunInBrowser(std::move(system), std::move(application), std::move(mainForm), [] {
      TMemo memo;
      BestScore = SaveBestScore(memo, BestScore).Stored;
    });
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snezhki: %s\n", e.what());
    return 1;
  }
}
