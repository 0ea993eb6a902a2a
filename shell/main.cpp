// Program entry: the application, the main form, the message loop.
#include <cstdio>
#include <exception>

#include "platform/Application.h"
#include "platform/sdl/SdlSystem.h"
#include "shell/MainForm.h"
#include "shell/PictureLoading.h"

int main() {
  try {
    // The pictures are decoded while the display opens.
    StartDecodingPictures();
    TSdlSystem System;
    TApplication Application(System);
    TMainForm MainForm(Application);
    Application.Run(MainForm);
    return 0;
  } catch (const std::exception& E) {
    // Without a display there is no error box: one line on standard error.
    std::fprintf(stderr, "snezhki: %s\n", E.what());
    return 1;
  }
}
