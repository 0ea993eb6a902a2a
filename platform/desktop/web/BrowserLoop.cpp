#include "platform/desktop/web/BrowserLoop.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/services/Files.h"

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

// The page's side of the loop, Module.snezhkiLoop: at(Due) runs the next turn (the exported
// snezhki_turn) once the page's clock, performance.now(), has reached Due, a whole millisecond
// of it, which the game's clock counts in a page (TWindowSystem::Milliseconds).
//
// A timer of the page takes whole milliseconds from the moment it is set, comes a little late,
// and one set from a timer comes no sooner than 4 ms. Set at the end of a turn, a timer's
// fraction of a millisecond wanders from frame to frame, and the intervals between frames with
// it. So each turn sets a timer for the next one as it starts, as long after its own
// millisecond as the turn before was set after its own: the frame timer's interval, while
// frames follow each other. It comes due, that interval and its small lateness after this
// turn, whatever the turn takes. Where the turn then asks for another time (a tick of the
// clock, an event, a change of the interval), that timer is taken back and one is set for the
// nearest whole milliseconds; one that comes early waits out the rest, under half a
// millisecond, in the turn itself. A turn due at once goes through the page's messages. The
// functions are made once, so a turn leaves nothing for the page to collect. (The JavaScript
// is kept from the formatter, which would space it out as C++.)
// clang-format off
EM_JS(void, PageLoopMake, (), {
  var loop = Module.snezhkiLoop = { at: null, due: 0, step: 0, timer: 0, guess: -1 };
  var messages = new MessageChannel();
  var turn = function () {
    loop.timer = 0;
    while (performance.now() < loop.due) {}
    var now = Math.floor(performance.now());
    loop.guess = -1;
    if (loop.step > 0) {
      loop.guess = now + loop.step;
      loop.timer = setTimeout(turn, loop.step);
    }
    loop.started = now;
    Module._snezhki_turn();
  };
  messages.port1.onmessage = turn;
  loop.at = function (due) {
    loop.step = due - loop.started;
    if (due === loop.guess && loop.timer) {
      loop.due = due;
      return;
    }
    if (loop.timer) clearTimeout(loop.timer);
    loop.timer = 0;
    loop.due = due;
    var delay = Math.round(due + 0.3 - performance.now());
    if (delay <= 0) {
      messages.port2.postMessage(0);
      return;
    }
    loop.timer = setTimeout(turn, delay);
  };
});
EM_JS(void, PageTurnAt, (uint32_t Due), { Module.snezhkiLoop.at(Due >>> 0); });
// clang-format on

// The next turn, when WaitMs have passed on the game's clock (at once for 0; no more than
// kIdleLookMs in any case).
void Schedule(int32_t WaitMs) {
  if (WaitMs < 0 || WaitMs > kIdleLookMs) WaitMs = kIdleLookMs;
  PageTurnAt(gSystem->Milliseconds() + static_cast<uint32_t>(WaitMs));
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

void Turn() {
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

// The page's turn of the loop has come (PageLoopMake).
extern "C" EMSCRIPTEN_KEEPALIVE void snezhki_turn() { Turn(); }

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

// The page's storage could not keep the file Path of the data folder (platform/services/web/DataFolder.js):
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
  PageLoopMake();
  // An error box of the form's creation (a best score the rules refuse) comes before the
  // form is shown, as on the desktop.
  if (PageHoldsPlay()) {
    gHeld = true;
    return;
  }
  Show();
}
