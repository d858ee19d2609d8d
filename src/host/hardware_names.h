#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reading what the systems call themselves and their devices.
namespace mavlix::host {

/// "intel", "amd", "nvidia", "apple" or "other", from a PCI vendor id.
std::string gpu_vendor(std::string_view vendor_id);

/// "8086:46a6" from a Windows device id such as "PCI\VEN_8086&DEV_46A6&SUBSYS_0".
std::optional<std::string> pci_id_from_pnp_id(std::string_view pnp_id);

/// The registry of Windows 11 still says "Windows 10"; only the build number tells.
std::string windows_product_name(std::string_view name, unsigned build, std::string_view service_pack);

}  // namespace mavlix::host
