#pragma once

#include "host/host_facts.h"

// The facts that each system reads its own way; `collect_host_facts` puts them together.
namespace mavlix::host {

SystemInfo read_system();
OsInfo read_os();
CpuInfo read_cpu();
std::vector<GpuInfo> read_gpus();
std::optional<std::string> file_system_of(const std::filesystem::path& directory);

}  // namespace mavlix::host
