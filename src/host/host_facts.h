#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What kind of PC this is. A fact that cannot be read is absent, never an error.
namespace mavlix::host {

/// As the backend names them.
extern const std::string_view platform_name;
extern const std::string_view arch_name;

struct SystemInfo {
    std::optional<std::string> vendor;
    std::optional<std::string> model;
};

struct OsInfo {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::optional<std::string> pretty;
    std::optional<std::string> kernel;
    std::optional<std::string> session;
};

struct CpuInfo {
    std::optional<std::string> model;
    std::optional<std::string> vendor;
    std::optional<unsigned> cores;
    std::optional<unsigned> threads;
};

struct GpuInfo {
    std::optional<std::string> pci_id;  ///< "8086:46a6"
    std::string vendor;                 ///< as `gpu_vendor` names it
    std::optional<std::string> name;
    std::optional<std::string> driver;
    std::optional<std::string> driver_version;
    std::optional<std::string> render_node;
    std::optional<bool> render_node_accessible;
    bool software = false;
};

/// Of memory or of a volume, in bytes.
struct Capacity {
    std::uint64_t total;
    std::uint64_t free;
};

struct HostFacts {
    SystemInfo system;
    OsInfo os;
    CpuInfo cpu;
    std::optional<Capacity> memory;
    std::vector<GpuInfo> gpus;
    std::optional<Capacity> disk;
    std::optional<std::string> file_system;
};

/// The disk is the volume that holds `directory`. Blocks, on a sick machine for long.
HostFacts collect_host_facts(const std::filesystem::path& directory);

struct HostNames {
    std::optional<std::string> os;
    std::optional<std::string> cpu;
};

/// Read once, and cheap from then on.
const HostNames& os_and_cpu_names();

std::optional<std::string> home_directory();

}  // namespace mavlix::host
