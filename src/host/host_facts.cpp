#include "host/host_facts.h"

#include "host/system_facts.h"
#include "host/usage.h"

namespace mavlix::host {

HostFacts collect_host_facts(const std::filesystem::path& directory) {
    return {.system = read_system(),
            .os = read_os(),
            .cpu = read_cpu(),
            .memory = memory_status(),
            .gpus = read_gpus(),
            .disk = disk_space(directory),
            .file_system = file_system_of(directory)};
}

}  // namespace mavlix::host
