#include "platform/sdl/WindowSystem.h"

#include <emscripten.h>

#include "platform/sdl/web/PagePicture.h"

// In a browser SDL draws into the page's canvas, which nothing below SDL can destroy and
// whose pointer positions SDL already gives in canvas pixels, whatever size the page shows
// the canvas at. The canvas is not a desktop window: it keeps the drawing surface's size, and
// the page (dist/web/page.js) fits it to the browser's viewport, puts it into full screen and
// out of it, and shows the error box as a dialog of its own. What the page offers is on
// Emscripten's Module: snezhkiFullScreen(On) and snezhkiShowError(Title, Text).

struct TWindowSystem::TNative {
  bool FullScreenAsked = false;
  TPagePicture Picture;
};

namespace {

// Whether the game's canvas is asked to be in full screen, for the page's calls.
const bool* gFullScreenAsked = nullptr;

// (The JavaScript bodies below are kept from the formatter, which would space them out as C++.)
// clang-format off
EM_JS(void, PageFullScreen, (int On), {
  if (typeof Module.snezhkiFullScreen == "function") Module.snezhkiFullScreen(!!On);
});

EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

// The canvas pixel under the page's last pointer event (Module.snezhkiPointer, in the page's
// own coordinates); 0 before the first.
EM_JS(int, PagePointer, (int* X, int* Y), {
  var at = Module.snezhkiPointer;
  if (!at || !at.seen) return 0;
  var canvas = Module.canvas;
  var box = canvas.getBoundingClientRect();
  if (!(box.width > 0 && box.height > 0)) return 0;
  HEAP32[X >> 2] = Math.floor(((at.x - box.left) * canvas.width) / box.width);
  HEAP32[Y >> 2] = Math.floor(((at.y - box.top) * canvas.height) / box.height);
  return 1;
});

// Whole milliseconds, which come to the program as an integer: a fraction would be a number
// the page has to collect afterwards, several times a turn.
EM_JS(uint32_t, PageMilliseconds, (), { return Math.floor(performance.now()) >>> 0; });

EM_JS(int, PageShowError, (const char* Title, const char* Text), {
  if (typeof Module.snezhkiShowError != "function") return 0;
  Module.snezhkiShowError(UTF8ToString(Title), UTF8ToString(Text));
  return 1;
});
// clang-format on

}  // namespace

// The browser has left full screen by its own means (its Esc, a swipe) while the game wants
// it: that counts as the player's Alt+Enter, so that the game switches to its window as it
// does on the desktop and its idea of the mode stays true. Called by the page.
extern "C" EMSCRIPTEN_KEEPALIVE void snezhki_full_screen_left() {
  if (!gFullScreenAsked || !*gFullScreenAsked) return;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.scancode = SDL_SCANCODE_RETURN;
  key.key.keysym.sym = SDLK_RETURN;
  key.key.keysym.mod = KMOD_LALT;
  SDL_PushEvent(&key);
}

TWindowSystem::TWindowSystem() : FNative(std::make_unique<TNative>()) {}

TWindowSystem::~TWindowSystem() {
  if (gFullScreenAsked == &FNative->FullScreenAsked) gFullScreenAsked = nullptr;
}

void TWindowSystem::Attach(SDL_Window* Window) {
  FWindow = Window;
  gFullScreenAsked = &FNative->FullScreenAsked;
}

bool TWindowSystem::PresentsItself(int32_t Width, int32_t Height) {
  return FNative->Picture.Open(Width, Height);
}

bool TWindowSystem::Present(const TSurface& Surface) { return FNative->Picture.Show(Surface); }

// Asked only where the page cannot show the picture itself, which has no canvas then either.
bool TWindowSystem::HasGraphicsDevice() const { return false; }

void TWindowSystem::SetTitle(const std::string&) {}

void TWindowSystem::Handle(const SDL_SysWMmsg&) {}

bool TWindowSystem::TakeGone() { return false; }

bool TWindowSystem::Gone() const { return false; }

// SDL takes a pointer's place on the page in whole pixels of the page and then makes it whole
// pixels of the canvas, each time dropping the fraction: where the picture is shown smaller
// than the canvas (a phone held upright: one pixel of the page is two of the game's), the aim
// went up and to the left by as much as two of the game's pixels. The page keeps where the
// last pointer event was, to the fraction its events tell (dist/web/page.js), and that place
// is the canvas pixel under it.
bool TWindowSystem::QueryPointer(int32_t& DesktopX, int32_t& DesktopY, int32_t& ClientX,
                                 int32_t& ClientY) const {
  if (!FWindow) return false;
  int x = 0, y = 0;
  if (!PagePointer(&x, &y)) {
    SDL_GetMouseState(&x, &y);
  }
  DesktopX = ClientX = x;
  DesktopY = ClientY = y;
  return true;
}

int TWindowSystem::SetFullScreen(bool On) {
  FNative->FullScreenAsked = On;
  PageFullScreen(On ? 1 : 0);
  return 0;
}

bool TWindowSystem::FullScreen() const { return FNative->FullScreenAsked; }

uint32_t TWindowSystem::Milliseconds() const { return PageMilliseconds(); }

// Focus that moves to the page around the game, or anywhere else, leaves the picture in view:
// only a hidden page shows nothing (and the browser would not show it anyway).
bool TWindowSystem::ShowsFrames(bool, bool) const { return PageHidden() == 0; }

bool TWindowSystem::PlacesWindows() const { return false; }

void TWindowSystem::CoverScreen(const SDL_Rect&) {}

void TWindowSystem::BeforeDestroy() {}

bool TWindowSystem::ShowError(const std::string& Title, const std::string& Text, SDL_Window* Owner) const {
  if (PageShowError(Title.c_str(), Text.c_str())) return true;
  // A page of someone else's without a dialog of its own: the browser's alert.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), Text.c_str(), Owner) == 0;
}
