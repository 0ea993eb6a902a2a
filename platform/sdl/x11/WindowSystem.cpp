#include "platform/sdl/WindowSystem.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <clocale>

#include "platform/window/MessageLines.h"

namespace {

// The game's X11 window, which another client may destroy. Xlib reports errors to one
// process-wide function without any context, so what it needs to know lives here: the window,
// and whether it is gone. Its default would print the error and end the program with status
// 1 before the window's end could be handled as a close.
unsigned long gOwnWindow = 0;
bool gOwnWindowGone = false;
XErrorHandler gNextErrorHandler = nullptr;

int OnXError(Display* XDisplay, XErrorEvent* Error) {
  if (gOwnWindow != 0 && Error->resourceid == gOwnWindow &&
      (Error->error_code == BadWindow || Error->error_code == BadDrawable)) {
    gOwnWindowGone = true;
  }
  // Once the window is gone, SDL's event handling for it fails step after step (asking for a
  // parent it no longer has, then using what it did not get): none of that matters any more.
  if (gOwnWindowGone) return 0;
  return gNextErrorHandler ? gNextErrorHandler(XDisplay, Error) : 0;
}

// SDL's X11 message box draws its text with the X core font set of this name, made in the
// user's locale, and is as wide as its widest line: it breaks lines only at '\n'.
constexpr char kMessageBoxFont[] = "-*-*-medium-r-normal--*-120-*-*-*-*-*-*";

// The width of the desktop the error box comes up on: that of the game's window, or the
// first one before there is a window (SDL centres the box on either). 0 when SDL cannot tell.
int32_t MessageBoxDesktopWidth(SDL_Window* Window) {
  int index = Window ? SDL_GetWindowDisplayIndex(Window) : 0;
  if (index < 0) index = 0;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(index, &usable) == 0) return usable.w;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(index, &mode) == 0) return mode.w;
  return 0;
}

// Text with its lines broken so that SDL's X11 message box fits on a desktop DesktopWidth
// pixels wide (FitMessageToDesktop), every character measured in the box's own font set.
// Text as it is when there is no X display or no such font set: then the box is not SDL's
// X11 one (a system box breaks its lines itself), or none comes up.
std::string FitToMessageBox(const std::string& Text, int32_t DesktopWidth) {
  if (DesktopWidth <= 0) return Text;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return Text;
  // The locale decides which fonts the set is made of: in a UTF-8 one "…" comes from a wider
  // font than Latin and Cyrillic letters. SDL makes the box's set in the user's locale; the
  // game runs in the "C" locale, so the user's stands in while the set is made and used, and
  // the game's own comes back after. No other thread of the game runs to notice.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string gameLocale = current ? current : "C";
  std::setlocale(LC_CTYPE, "");
  char** missing = nullptr;
  int missingCount = 0;
  char* drawnForMissing = nullptr;
  std::string shown = Text;
  if (XFontSet set = XCreateFontSet(display, kMessageBoxFont, &missing, &missingCount, &drawnForMissing)) {
    const auto width = [set](std::string_view Character) {
      XRectangle ink, logical;
      Xutf8TextExtents(set, Character.data(), static_cast<int>(Character.size()), &ink, &logical);
      return static_cast<int32_t>(logical.width);
    };
    shown = FitMessageToDesktop(Text, DesktopWidth, XExtentsOfFontSet(set)->max_logical_extent.height, width);
    XFreeFontSet(display, set);
  }
  if (missing) XFreeStringList(missing);
  std::setlocale(LC_CTYPE, gameLocale.c_str());
  XCloseDisplay(display);
  return shown;
}

// Whether a window manager runs on the window's screen: one that follows the EWMH names its
// check window on the root window and on that window itself. One that has gone may leave the
// root's property behind, naming a window that no longer exists; asking that window then
// fails, and the failure must not reach the game's error handlers.
bool gCheckFailed = false;
int OnCheckError(Display*, XErrorEvent*) {
  gCheckFailed = true;
  return 0;
}

// The window named by Window's property Property, or 0.
unsigned long WindowProperty(Display* XDisplay, unsigned long Window, Atom Property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long named = 0;
  if (XGetWindowProperty(XDisplay, Window, Property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      data) {
    if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return named;
}

bool WindowManagerRuns(Display* XDisplay, unsigned long Root) {
  const Atom check = XInternAtom(XDisplay, "_NET_SUPPORTING_WM_CHECK", False);
  const unsigned long named = WindowProperty(XDisplay, Root, check);
  if (named == 0) return false;
  XSync(XDisplay, False);
  gCheckFailed = false;
  const XErrorHandler previous = XSetErrorHandler(OnCheckError);
  const unsigned long self = WindowProperty(XDisplay, named, check);
  XSync(XDisplay, False);
  XSetErrorHandler(previous);
  return !gCheckFailed && self == named;
}

}  // namespace

struct TWindowSystem::TNative {
  Display* XDisplay = nullptr;
  Window Id = 0;
  bool GoneReported = false;
};

TWindowSystem::TWindowSystem() : FNative(std::make_unique<TNative>()) {
  // Outside a Wayland session only X11 can show us anything; asking Wayland there merely
  // prints its own complaint.
  if (!SDL_getenv("SDL_VIDEODRIVER") && !SDL_getenv("WAYLAND_DISPLAY")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  // Set before SDL's X11 driver starts: it puts its own handler in front, which hands every
  // error on to this one, and gives this one back when it closes its connections, whose
  // last errors come only then.
  if (!gNextErrorHandler) gNextErrorHandler = XSetErrorHandler(OnXError);
}

TWindowSystem::~TWindowSystem() = default;

void TWindowSystem::Attach(SDL_Window* Window) {
  FWindow = Window;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(Window, &info) && info.subsystem == SDL_SYSWM_X11) {
    FNative->XDisplay = info.info.x11.display;
    FNative->Id = info.info.x11.window;
    gOwnWindow = FNative->Id;
    gOwnWindowGone = false;
  }
}

// Whether OpenGL on this window's X server can reach a graphics device: through DRI3 or DRI2
// (Mesa, also under XWayland) or NVIDIA's own GLX. Without any of them (Xvfb, VNC servers,
// some remote desktops) Mesa draws OpenGL on the CPU with llvmpipe, which takes some 200 ms
// and 90 MB to start and several times the CPU of presenting the picture ourselves.
// Windows not on X11 are not asked and keep SDL's choice.
bool TWindowSystem::HasGraphicsDevice() const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(FWindow, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  int opcode = 0, event = 0, error = 0;
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(display, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

void TWindowSystem::SetTitle(const std::string& Title) {
  if (!FNative->XDisplay || gOwnWindowGone) return;
  // SDL writes the old name property in the locale's code set, which outside a UTF-8 locale
  // leaves UTF-8 bytes labelled as Latin-1; UTF8_STRING reads the same everywhere.
  Display* display = FNative->XDisplay;
  XChangeProperty(display, FNative->Id, XA_WM_NAME, XInternAtom(display, "UTF8_STRING", False), 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(Title.data()),
                  static_cast<int>(Title.size()));
}

void TWindowSystem::Handle(const SDL_SysWMmsg& Message) {
  if (Message.subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = Message.msg.x11.event;
  if (x.type == DestroyNotify && FNative->Id != 0 && x.xdestroywindow.window == FNative->Id) {
    gOwnWindowGone = true;
  }
}

bool TWindowSystem::TakeGone() {
  if (!gOwnWindowGone || FNative->Id == 0 || FNative->GoneReported) return false;
  FNative->GoneReported = true;
  return true;
}

bool TWindowSystem::Gone() const { return gOwnWindowGone; }

bool TWindowSystem::QueryPointer(int32_t& DesktopX, int32_t& DesktopY, int32_t& ClientX,
                                 int32_t& ClientY) const {
  if (!FNative->XDisplay || FNative->Id == 0 || gOwnWindowGone) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
  unsigned int mask = 0;
  // False when the pointer is on another screen.
  if (!XQueryPointer(FNative->XDisplay, FNative->Id, &root, &child, &rootX, &rootY, &windowX, &windowY,
                     &mask)) {
    return false;
  }
  DesktopX = rootX;
  DesktopY = rootY;
  ClientX = windowX;
  ClientY = windowY;
  return true;
}

void TWindowSystem::CoverScreen(const SDL_Rect& Screen) {
  if (!FNative->XDisplay || gOwnWindowGone) return;
  Display* display = FNative->XDisplay;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, FNative->Id, &attributes)) return;
  if (WindowManagerRuns(display, attributes.root)) return;
  // Nobody answers SDL's request (a kiosk, an xinit session, a bare X server), and SDL takes
  // the screen's size for the window's size all the same: the window is put there itself.
  // Without a window manager it stays where it is put, over everything else.
  XMoveResizeWindow(display, FNative->Id, Screen.x, Screen.y, static_cast<unsigned>(Screen.w),
                    static_cast<unsigned>(Screen.h));
  XRaiseWindow(display, FNative->Id);
  XSync(display, False);
}

void TWindowSystem::BeforeDestroy() {
  if (!FNative->XDisplay || !gOwnWindowGone) return;
  // SDL hides a window before destroying it and waits for the server to report it unmapped;
  // of a window that is gone nothing more comes, so the report is put in its way.
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.event = gOwnWindow;
  unmapped.xunmap.window = gOwnWindow;
  XPutBackEvent(FNative->XDisplay, &unmapped);
}

int TWindowSystem::SetFullScreen(bool On) {
  return SDL_SetWindowFullscreen(FWindow, On ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool TWindowSystem::FullScreen() const { return (SDL_GetWindowFlags(FWindow) & SDL_WINDOW_FULLSCREEN) != 0; }

uint32_t TWindowSystem::Milliseconds() const { return SDL_GetTicks(); }

bool TWindowSystem::ShowsFrames(bool FullScreen, bool Focused) const { return Focused || !FullScreen; }

// SDL's renderer or the window's own buffer shows the picture.
bool TWindowSystem::PresentsItself(int32_t, int32_t) { return false; }

bool TWindowSystem::Present(const TSurface&) { return false; }

bool TWindowSystem::PlacesWindows() const { return true; }

bool TWindowSystem::ShowError(const std::string& Title, const std::string& Text, SDL_Window* Owner) const {
  const std::string shown = FitToMessageBox(Text, MessageBoxDesktopWidth(Owner));
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), shown.c_str(), Owner) == 0;
}
