#include "platform/web/BrowserLoop.h"

#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Files.h"

namespace {

// The loop's objects, alive from RunInBrowser until the form closes.
std::unique_ptr<ISystem> gSystem;
std::unique_ptr<TApplication> gApplication;
std::unique_ptr<IMainForm> gForm;
std::function<void()> gSaveAgain;
bool gShown = false;
// A turn came while the page held play; snezhki_go_on takes it up.
bool gHeld = false;

// With nothing due the loop still looks for events this often: the browser hands them to
// SDL's queue, not to us.
constexpr int32_t kIdleLookMs = 50;

// Whether the page holds play for a dialog of its own (the error box, dist/web/page.js): no
// turn runs until the player has closed it, as on the desktop nothing goes on while the box
// is up.
EM_JS(int, PageHoldsPlay, (), { return Module.snezhkiHeld ? 1 : 0; });

// The save that the page asks for again (snezhki_save_again) stays: a store of the page may
// still be under way for a save of the form's last turn.
void End() {
  gForm.reset();
  gApplication.reset();
  gSystem.reset();
  EM_ASM({
    if (typeof Module.snezhkiEnded == "function") Module.snezhkiEnded();
  });
}

void Turn(void*);

// A timer of the page fires a millisecond late or so, and a late frame delays every frame
// after it (the frame timer counts from each frame). So the turn is set a millisecond early,
// and in the last millisecond the loop looks again at once, through the page's messages,
// which no browser delays as it does nested timers (to 4 ms), until the frame is due.
void Schedule(int32_t WaitMs) {
  if (WaitMs < 0 || WaitMs > kIdleLookMs) WaitMs = kIdleLookMs;
  if (WaitMs <= 1) {
    emscripten_set_immediate(Turn, nullptr);
  } else {
    emscripten_set_timeout(Turn, WaitMs - 1, nullptr);
  }
}

// The first showing of the form, then the first turn.
void Show() {
  gShown = true;
  gApplication->Guard([] { gForm->Show(); });
  if (gForm->Closed()) {
    End();
    return;
  }
  Schedule(0);
}

void Turn(void*) {
  if (!gForm) return;
  if (PageHoldsPlay()) {
    gHeld = true;
    return;
  }
  int32_t wait = -1;
  try {
    wait = gApplication->ProcessMessages(*gForm);
  } catch (const std::exception& e) {
    // What the application's own guard lets through ends the program, as on the desktop.
    std::fprintf(stderr, "snezhki: %s\n", e.what());
    End();
    return;
  }
  if (gForm->Closed()) {
    End();
    return;
  }
  Schedule(wait);
}

}  // namespace

// The page has closed its dialog: play goes on where it was held.
extern "C" EMSCRIPTEN_KEEPALIVE void snezhki_go_on() {
  if (!gHeld || !gForm) return;
  gHeld = false;
  if (gShown) {
    Schedule(0);
  } else {
    Show();
  }
}

// The page has read the stored files into the data folder again (RunInBrowser's SaveAgain).
// Also after the form has closed: an Esc just after a match's end closes it while the page is
// still storing that match's save, which must be done again all the same, or the stored files
// just read would be stored over it. What fails then is not shown any more, as on the desktop
// nothing is shown once the game has ended.
extern "C" EMSCRIPTEN_KEEPALIVE void snezhki_save_again() {
  if (!gSaveAgain) return;
  if (gForm && !gForm->Closed()) {
    gApplication->Guard(gSaveAgain);
    return;
  }
  try {
    gSaveAgain();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "snezhki: %s\n", e.what());
  }
}

// The page's storage could not keep the file Path of the data folder (platform/web/DataFolder.js):
// reported as the desktop reports a file it cannot create there, with the cause, a full
// storage (Full) or one the browser refuses.
extern "C" EMSCRIPTEN_KEEPALIVE void snezhki_data_not_saved(const char* Path, int Full) {
  if (!gApplication) return;
  const std::string path = Path;
  gApplication->Guard([&] { ThrowCreateFileError(path, Full ? ENOSPC : EACCES); });
}

void RunInBrowser(std::unique_ptr<ISystem> System, std::unique_ptr<TApplication> Application,
                  std::unique_ptr<IMainForm> Form, std::function<void()> SaveAgain) {
  gSystem = std::move(System);
  gApplication = std::move(Application);
  gForm = std::move(Form);
  gSaveAgain = std::move(SaveAgain);
  // An error box of the form's creation (a best score the rules refuse) comes before the
  // form is shown, as on the desktop.
  if (PageHoldsPlay()) {
    gHeld = true;
    return;
  }
  Show();
}
