#include "host/environment.h"

#include "host/windows/win32.h"

namespace mavlix::host {

std::optional<std::string> env(const char* name) {
    const auto wide_name = to_wide(name);
    const DWORD room = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
    if (room == 0) return std::nullopt;
    std::wstring value(room, L'\0');
    value.resize(::GetEnvironmentVariableW(wide_name.c_str(), value.data(), room));
    return to_utf8(value);
}

}  // namespace mavlix::host
