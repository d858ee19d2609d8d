#pragma once

#include "host/file.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <system_error>

// What every call into Windows needs: errors as values, handles that close themselves, and wide text.
namespace mavlix::host {

/// Compares equal to the matching `std::errc`, and has Windows' own message.
std::error_code error_of(DWORD code);
std::error_code last_error();

/// The outcome of a call that has just returned `succeeded`.
IoResult<> checked(BOOL succeeded);

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

/// Both put U+FFFD for what is not valid.
std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

}  // namespace mavlix::host
