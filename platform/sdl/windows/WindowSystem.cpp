#include "platform/sdl/WindowSystem.h"

#include <dxgi.h>
#include <windows.h>

#include <optional>

#include "platform/services/windows/WideText.h"
#include "platform/window/GraphicsDevice.h"

// Windows keeps its windows to itself and draws its own message boxes, breaking their lines:
// SDL's own ways serve there. What SDL does not tell is whether its renderer, Direct3D, has a
// graphics device behind it or only a rasteriser on the CPU; that is asked of the system here.

namespace {

// The device id of the primary display's adapter ("PCI\VEN_10DE&DEV_2489&..."), empty when
// Windows names none.
std::string PrimaryDisplayDeviceId() {
  DISPLAY_DEVICEW device{};
  device.cb = sizeof device;
  for (DWORD i = 0; EnumDisplayDevicesW(nullptr, i, &device, 0); ++i) {
    if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) return Narrow(device.DeviceID);
    device = DISPLAY_DEVICEW{};
    device.cb = sizeof device;
  }
  return {};
}

// The first adapter DXGI lists; nullopt when DXGI cannot be had. DXGI is loaded from the
// system's own folder for this question alone and let go again, so that the program needs it
// nowhere else (SDL's Direct3D 9 renderer, where it is chosen, loads what it needs itself).
std::optional<TRenderAdapter> FirstRenderAdapter() {
  HMODULE dxgi = LoadLibraryExW(L"dxgi.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!dxgi) return std::nullopt;
  using TCreateFactory = HRESULT(WINAPI*)(REFIID, void**);
  const auto create =
      reinterpret_cast<TCreateFactory>(reinterpret_cast<void*>(GetProcAddress(dxgi, "CreateDXGIFactory1")));
  std::optional<TRenderAdapter> answer;
  IDXGIFactory1* factory = nullptr;
  if (create && SUCCEEDED(create(__uuidof(IDXGIFactory1), reinterpret_cast<void**>(&factory)))) {
    IDXGIAdapter1* adapter = nullptr;
    const HRESULT listed = factory->EnumAdapters1(0, &adapter);
    if (listed == DXGI_ERROR_NOT_FOUND) {
      answer = TRenderAdapter{};
    } else if (SUCCEEDED(listed)) {
      DXGI_ADAPTER_DESC1 description{};
      if (SUCCEEDED(adapter->GetDesc1(&description))) {
        answer = TRenderAdapter{true, description.VendorId, description.DeviceId,
                                (description.Flags & DXGI_ADAPTER_FLAG_SOFTWARE) != 0};
      }
      adapter->Release();
    }
    factory->Release();
  }
  FreeLibrary(dxgi);
  return answer;
}

}  // namespace

struct TWindowSystem::TNative {};

TWindowSystem::TWindowSystem() = default;
TWindowSystem::~TWindowSystem() = default;

void TWindowSystem::Attach(SDL_Window* Window) { FWindow = Window; }

bool TWindowSystem::HasGraphicsDevice() const {
  return DrawsOnGraphicsDevice(PrimaryDisplayDeviceId(), FirstRenderAdapter);
}

void TWindowSystem::SetTitle(const std::string&) {}

void TWindowSystem::Handle(const SDL_SysWMmsg&) {}

bool TWindowSystem::TakeGone() { return false; }

bool TWindowSystem::Gone() const { return false; }

bool TWindowSystem::QueryPointer(int32_t& DesktopX, int32_t& DesktopY, int32_t& ClientX,
                                 int32_t& ClientY) const {
  if (!FWindow) return false;
  int x = 0, y = 0, left = 0, top = 0;
  SDL_GetGlobalMouseState(&x, &y);
  SDL_GetWindowPosition(FWindow, &left, &top);
  DesktopX = x;
  DesktopY = y;
  ClientX = x - left;
  ClientY = y - top;
  return true;
}

void TWindowSystem::CoverScreen(const SDL_Rect&) {}

void TWindowSystem::BeforeDestroy() {}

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
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Title.c_str(), Text.c_str(), Owner) == 0;
}
