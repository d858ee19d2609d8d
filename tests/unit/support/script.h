#pragma once

#include "host/files.h"

#include <filesystem>
#include <string>

namespace mavlix::test {

/// Writes a shell script that stands in for a program. POSIX only.
inline std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
    host::write_file(path, "#!/bin/sh\n" + body).value();
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

}  // namespace mavlix::test
