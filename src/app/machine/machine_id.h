#pragma once

#include <filesystem>
#include <string>

namespace mavlix::app {

/// The random UUID by which the backend tells stations apart. It is made once, and kept in "machine.json".
std::string load_machine_id(const std::filesystem::path& user_data_dir);

}  // namespace mavlix::app
