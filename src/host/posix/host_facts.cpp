#include "host/system_facts.h"

#include "base/text.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/hardware_names.h"
#include "host/posix/system_files.h"

#include <unistd.h>

#include <algorithm>
#include <set>

namespace mavlix::host {
namespace fs = std::filesystem;

OsInfo read_os() {
    const auto release = read_system_file("/etc/os-release").value_or("");
    return {.name = value_named(release, "NAME", '='),
            .version = value_named(release, "VERSION_ID", '='),
            .pretty = value_named(release, "PRETTY_NAME", '='),
            .kernel = read_system_file("/proc/sys/kernel/osrelease"),
            .session = env("XDG_SESSION_TYPE")};
}

CpuInfo read_cpu() {
    const auto table = read_system_file("/proc/cpuinfo").value_or("");
    CpuInfo cpu{.model = value_named(table, "model name", ':'), .vendor = value_named(table, "vendor_id", ':')};
    if (const auto threads = values_named(table, "processor", ':').size(); threads > 0) cpu.threads = threads;

    // Threads that share a core list the same siblings.
    std::set<std::string> cores;
    for (const auto& entry : list_directory("/sys/devices/system/cpu"))
        if (auto siblings = read_system_file(entry.path() / "topology/thread_siblings_list")) cores.insert(*siblings);
    if (!cores.empty()) cpu.cores = cores.size();
    return cpu;
}

namespace {

GpuInfo read_gpu(const fs::path& device) {
    const auto properties = read_system_file(device / "uevent").value_or("");
    GpuInfo gpu{.pci_id = value_named(properties, "PCI_ID", '='),
                .vendor = gpu_vendor(read_system_file(device / "vendor").value_or("")),
                .driver = value_named(properties, "DRIVER", '='),
                .driver_version = read_system_file(device / "driver/module/version")};
    if (gpu.pci_id) gpu.pci_id = to_lower(*gpu.pci_id);
    gpu.software = !gpu.pci_id;

    for (const auto& node : list_directory(device / "drm")) {
        if (!node.path().filename().string().starts_with("renderD")) continue;
        gpu.render_node = "/dev/dri" / node.path().filename();
        gpu.render_node_accessible = ::access(gpu.render_node->c_str(), R_OK | W_OK) == 0;
    }
    return gpu;
}

}  // namespace

std::vector<GpuInfo> read_gpus() {
    auto entries = list_directory("/sys/class/drm");
    std::ranges::sort(entries);
    std::vector<GpuInfo> gpus;
    for (const auto& entry : entries)  // "card0" is an adapter, "card0-HDMI-A-1" one of its sockets
        if (const auto name = entry.path().filename().string(); name.starts_with("card") && !name.contains('-'))
            gpus.push_back(read_gpu(entry.path() / "device"));
    return gpus;
}

std::optional<std::string> file_system_of(const fs::path& directory) {
    std::error_code unreadable;
    const auto wanted = fs::weakly_canonical(directory, unreadable);
    const auto mounts = read_system_file("/proc/mounts").value_or("");

    // Later mounts lie on top of earlier ones.
    std::optional<std::string> type;
    for (const auto line : split_lines(mounts)) {
        const auto columns = split(line, ' ');
        if (columns.size() < 3) continue;
        const fs::path mount_point = replace_all(columns[1], "\\040", " ");
        if (std::ranges::mismatch(mount_point, wanted).in1 == mount_point.end()) type = columns[2];
    }
    return type;
}

SystemInfo read_system() {
    return {read_system_file("/sys/class/dmi/id/sys_vendor"), read_system_file("/sys/class/dmi/id/product_name")};
}

const std::string_view platform_name = "linux";
const std::string_view arch_name = "x64";

const HostNames& os_and_cpu_names() {
    static const HostNames names{read_os().pretty, read_cpu().model};
    return names;
}

std::optional<std::string> home_directory() { return env("HOME"); }

}  // namespace mavlix::host
