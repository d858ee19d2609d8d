/*
 * Turns Windows error numbers into standard error codes and converts text between UTF-8 and
 * UTF-16.
 */
#include "host/windows/win32.h"

#include <boost/system/error_code.hpp>

namespace mavlix::host {

std::error_code error_of(DWORD code) {
    // MinGW's std::system_category would take the number for an errno.
    return boost::system::error_code{static_cast<int>(code), boost::system::system_category()};
}

std::error_code last_error() { return error_of(::GetLastError()); }

// Call it directly on the result, since another Windows call in between may replace the error that
// it reads.
IoResult<> checked(BOOL succeeded) {
    if (!succeeded) return std::unexpected{last_error()};
    return {};
}

std::wstring to_wide(std::string_view utf8) {
    const auto convert = [&](wchar_t* into, int room) {
        return ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), into, room);
    };
    // With no room given, the call only returns the length needed. The input's length is passed
    // explicitly, so no terminator is counted, and empty text gives 0 and so an empty string.
    std::wstring wide(convert(nullptr, 0), L'\0');
    convert(wide.data(), static_cast<int>(wide.size()));
    return wide;
}

std::string to_utf8(std::wstring_view wide) {
    const auto convert = [&](char* into, int room) {
        return ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), into, room, nullptr,
                                     nullptr);
    };
    std::string utf8(convert(nullptr, 0), '\0');
    convert(utf8.data(), static_cast<int>(utf8.size()));
    return utf8;
}

}  // namespace mavlix::host
