#include "platform/window/GraphicsDevice.h"

#include <string_view>

namespace {

char Upper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (size_t i = 0; i < Prefix.size(); ++i) {
    if (Upper(Text[i]) != Prefix[i]) return false;
  }
  return true;
}

int32_t HexDigit(char C) {
  C = Upper(C);
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The PCI vendor of a device id "PCI\VEN_xxxx&DEV_xxxx&...": four hex digits, then '&' or the
// end. Device ids are case-insensitive. nullopt for an id of another bus (ROOT\..., VMBUS\...,
// an indirect display of a remote desktop) or one that is not of that form.
std::optional<uint32_t> PciVendor(std::string_view DeviceId) {
  constexpr std::string_view kPrefix = "PCI\\VEN_";
  if (!StartsWith(DeviceId, kPrefix)) return std::nullopt;
  const std::string_view digits = DeviceId.substr(kPrefix.size());
  if (digits.size() < 4 || (digits.size() > 4 && digits[4] != '&')) return std::nullopt;
  uint32_t vendor = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int32_t digit = HexDigit(digits[i]);
    if (digit < 0) return std::nullopt;
    vendor = vendor * 16 + static_cast<uint32_t>(digit);
  }
  return vendor;
}

}  // namespace

bool DrawsOnGraphicsDevice(std::string_view DisplayDeviceId, const TRenderAdapterQuery& FirstRenderAdapter) {
  if (PciVendor(DisplayDeviceId) == 0u) return false;
  const std::optional<TRenderAdapter> adapter = FirstRenderAdapter();
  if (!adapter) return true;
  if (!adapter->Listed || adapter->Software) return false;
  return adapter->VendorId != kBasicRenderVendor || adapter->DeviceId != kBasicRenderDevice;
}
