#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/window/GraphicsDevice.h"

namespace {

// What DXGI says on the machines of the table.
constexpr TRenderAdapter kNoAdapter{};
constexpr TRenderAdapter kBasicRender{true, kBasicRenderVendor, kBasicRenderDevice, true};
// The Basic Render Driver by its ids alone, without the software flag.
constexpr TRenderAdapter kBasicRenderUnflagged{true, kBasicRenderVendor, kBasicRenderDevice, false};
constexpr TRenderAdapter kOtherSoftware{true, 0x10DE, 0x2489, true};
constexpr TRenderAdapter kGeForce{true, 0x10DE, 0x2489, false};
constexpr TRenderAdapter kRadeon{true, 0x1002, 0x73BF, false};
// What wine 8 names for Direct3D on llvmpipe: a card it makes up.
constexpr TRenderAdapter kWineMadeUp{true, 0x10DE, 0x06CD, false};

struct TCase {
  const char* Where;
  std::string_view DisplayDeviceId;
  std::optional<TRenderAdapter> Adapter;  // nullopt: DXGI cannot be asked
  bool Device;
  bool AsksDirect3D;
};

const TCase kCases[] = {
    {"wine on Xvfb", "PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00", kWineMadeUp, false, false},
    {"wine, lower case", "pci\\ven_0000&dev_0000&subsys_00000000&rev_00", kWineMadeUp, false, false},
    {"wine, vendor alone", "PCI\\VEN_0000", kWineMadeUp, false, false},
    {"wine on a Radeon", "PCI\\VEN_1002&DEV_73BF&SUBSYS_00000000&REV_C1", kRadeon, true, true},
    {"a GeForce", "PCI\\VEN_10DE&DEV_2489&SUBSYS_88C71043&REV_A1", kGeForce, true, true},
    {"virtual machine, basic display", "PCI\\VEN_1234&DEV_1111&SUBSYS_11001AF4&REV_02", kBasicRender, false,
     true},
    {"basic render by its ids", "PCI\\VEN_15AD&DEV_0405&SUBSYS_040515AD&REV_00", kBasicRenderUnflagged, false,
     true},
    {"another software adapter", "PCI\\VEN_10DE&DEV_2489&SUBSYS_88C71043&REV_A1", kOtherSoftware, false,
     true},
    // Displays not on PCI (a virtual machine's bus, a remote desktop's display of no bus):
    // Direct3D says.
    {"another bus, basic render", "VMBUS\\{DA0A7802-E377-4AAC-8E77-0558EB1073F8}", kBasicRender, false, true},
    {"no bus, basic render", "ROOT\\DISPLAY\\0000", kBasicRender, false, true},
    {"no bus, a GeForce", "ROOT\\DISPLAY\\0000", kGeForce, true, true},
    {"no adapter listed", "PCI\\VEN_1234&DEV_1111&SUBSYS_11001AF4&REV_02", kNoAdapter, false, true},
    {"no DXGI", "PCI\\VEN_1234&DEV_1111&SUBSYS_11001AF4&REV_02", std::nullopt, true, true},
    {"no primary display, a GeForce", "", kGeForce, true, true},
    // Not a vendor of 0: the id goes on with more digits, has too few, or other characters.
    {"five digits", "PCI\\VEN_00001&DEV_0000", kGeForce, true, true},
    {"three digits", "PCI\\VEN_000&DEV_0000", kGeForce, true, true},
    {"not hex", "PCI\\VEN_00G0&DEV_0000", kGeForce, true, true},
    {"another bus", "ROOT\\VEN_0000&DEV_0000", kGeForce, true, true},
    {"no DXGI, vendor 0", "PCI\\VEN_0000&DEV_0000&SUBSYS_00000000&REV_00", std::nullopt, false, false},
};

TEST(GraphicsDevice, FromWhatWindowsSays) {
  for (const TCase& c : kCases) {
    bool asked = false;
    const bool device = DrawsOnGraphicsDevice(c.DisplayDeviceId, [&c, &asked] {
      asked = true;
      return c.Adapter;
    });
    EXPECT_EQ(device, c.Device) << c.Where;
    EXPECT_EQ(asked, c.AsksDirect3D) << c.Where;
  }
}

}  // namespace
