// Program entry: the application, the main form, the message loop.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/desktop/Application.h"
#include "platform/sdl/SdlBackend.h"
#include "shell/MainForm.h"
#include "shell/PictureLoading.h"

int main() {
  try {
    // The pictures are decoded while the display opens.
    StartDecodingPictures();
    const std::unique_ptr<ISystem> system = CreateSdlSystem();
    TApplication application(*system);
    TMainForm mainForm(application);
    application.Run(mainForm);
    return 0;
  } catch (const std::exception& e) {
    // Without a display there is no error box: one line on standard error.
    std::fprintf(stderr, "snezhki: %s\n", e.what());
    return 1;
  }
}
