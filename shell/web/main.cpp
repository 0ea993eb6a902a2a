// Program entry in a browser: the application and the main form as on the desktop
// (shell/main.cpp), but the loop is the browser's (RunInBrowser), so main hands them over
// and returns while the game goes on.
#include <cstdio>
#include <exception>
#include <memory>

#include "game/BestScore.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/web/BrowserLoop.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/MainForm.h"

int main() {
  try {
    std::unique_ptr<ISystem> system = CreateSdlSystem();
    auto application = std::make_unique<TApplication>(*system);
    auto mainForm = std::make_unique<TMainForm>(*application);
    // A store of the page is kept once the best score is saved again on what the other tabs
    // stored (SaveBestScoreAgain).
    RunInBrowser(std::move(system), std::move(application), std::move(mainForm), SaveBestScoreAgain);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snezhki: %s\n", e.what());
    return 1;
  }
}
