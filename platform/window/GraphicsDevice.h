// Whether Direct3D, and with it SDL's renderer on Windows, draws on a graphics device, from
// what Windows says of its display and of the adapters Direct3D may draw with. Without a
// graphics device Direct3D is a rasteriser on the CPU: Windows' own Basic Render Driver (WARP)
// on virtual machines, remote desktops and PCs without a display driver, and under wine
// OpenGL on llvmpipe. Converting and scaling the picture ourselves into the window's own
// buffer costs a small part of that (docs/performance.md, "Windows without a graphics
// device").
//
// The answers come from the system (platform/sdl/windows/); the choice made of them is here,
// on its own, so that every system can test it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// The first adapter DXGI lists, the one Direct3D draws with by default. Windows lists its
// graphics devices first and its Basic Render Driver last, so that is a graphics device
// wherever there is one.
struct TRenderAdapter {
  // False when DXGI lists no adapter at all.
  bool Listed = false;
  // Its PCI vendor and device (DXGI_ADAPTER_DESC1's VendorId and DeviceId).
  uint32_t VendorId = 0;
  uint32_t DeviceId = 0;
  // DXGI_ADAPTER_FLAG_SOFTWARE: an adapter that draws on the CPU.
  bool Software = false;
};

// The Basic Render Driver's vendor and device, as Windows reports them.
inline constexpr uint32_t kBasicRenderVendor = 0x1414;
inline constexpr uint32_t kBasicRenderDevice = 0x8C;

// What Windows says of the first adapter; nullopt when it cannot be asked (no DXGI).
using TRenderAdapterQuery = std::function<std::optional<TRenderAdapter>()>;

// Whether Direct3D would draw on a graphics device. DisplayDeviceId is the device id of the
// adapter of the primary display (EnumDisplayDevices' DeviceID, "PCI\VEN_10DE&DEV_2489&...";
// empty when there is none). A PCI vendor of 0 there is no device at all: wine reports its
// display so when the X server it runs on has no graphics device behind it (Xvfb, VNC
// servers, xrdp), and Direct3D then draws through OpenGL on the CPU, although wine names a
// graphics card for it. Only otherwise is FirstRenderAdapter asked, since under wine that
// starts its Direct3D, OpenGL with it (200 to 400 ms on llvmpipe). When Windows cannot be
// asked, the answer is yes: SDL's renderer is kept, as before.
bool DrawsOnGraphicsDevice(std::string_view DisplayDeviceId, const TRenderAdapterQuery& FirstRenderAdapter);
