#include "host/hardware_names.h"

#include "base/text.h"

#include <fmt/core.h>

namespace mavlix::host {
namespace {

std::optional<std::string_view> pci_id_part(std::string_view parts, std::string_view prefix) {
    constexpr std::size_t digits = 4;
    for (const auto part : split(parts, '&')) {
        if (!part.starts_with(prefix)) continue;
        if (part.size() < prefix.size() + digits) break;
        return part.substr(prefix.size(), digits);
    }
    return std::nullopt;
}

}  // namespace

std::string gpu_vendor(std::string_view vendor_id) {
    vendor_id = trim(vendor_id);
    while (vendor_id.starts_with("0x")) vendor_id.remove_prefix(2);
    const auto id = to_lower(vendor_id);
    if (id == "8086") return "intel";
    if (id == "1002" || id == "1022") return "amd";
    if (id == "10de") return "nvidia";
    return id == "106b" ? "apple" : "other";
}

std::optional<std::string> pci_id_from_pnp_id(std::string_view pnp_id) {
    constexpr std::string_view bus = "pci\\";
    const auto id = to_lower(pnp_id);
    if (!id.starts_with(bus)) return std::nullopt;
    const auto parts = std::string_view{id}.substr(bus.size());
    const auto vendor = pci_id_part(parts, "ven_");
    const auto device = pci_id_part(parts, "dev_");
    if (!vendor || !device) return std::nullopt;
    return fmt::format("{}:{}", *vendor, *device);
}

std::string windows_product_name(std::string_view name, unsigned build, std::string_view service_pack) {
    constexpr std::string_view ten = "Windows 10";
    constexpr unsigned first_build_of_eleven = 22'000;
    auto product = name.starts_with(ten) && build >= first_build_of_eleven
                       ? fmt::format("Windows 11{}", name.substr(ten.size()))
                       : std::string{name};
    if (!service_pack.empty()) product += fmt::format(" {}", service_pack);
    return product;
}

}  // namespace mavlix::host
