/*
 * Starts a process that inherits its standard handles and no others. `join_command_line` folds the
 * arguments into the one string that Windows passes on, quoted so that the usual C runtime parsing
 * gives them back unchanged. `create_process` makes inheritable copies of the three handles, names
 * them in an attribute list and closes them on return, when the child has its own.
 */
#include "host/windows/create_process.h"

#include <vector>

namespace mavlix::host {
namespace {

/// Backslashes are themselves except before a quote, the closing one included, where they are doubled.
std::wstring quote(std::wstring_view argument) {
    // An empty argument is quoted too, or it would vanish from the line. One without blanks or
    // quotes stays as it is, backslashes included.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == argument.npos) return std::wstring{argument};

    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        // The run of backslashes is already in the output once, so this adds the same number again
        // and one more for the quote: a\"b becomes a\\\"b.
        if (character == L'"') quoted.append(backslashes + 1, L'\\');
        backslashes = character == L'\\' ? backslashes + 1 : 0;
        quoted += character;
    }
    return quoted.append(backslashes, L'\\') + L'"';
}

/// Null when `handle` is not open.
Handle inheritable_copy(HANDLE handle) {
    // INVALID_HANDLE_VALUE is also the pseudo handle of the current process, so duplicating it
    // would give the child a handle to us instead of failing.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy{};
    ::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return Handle{copy};
}

/// The start-up attribute that names the only handles to inherit.
class InheritedHandles {
public:
    InheritedHandles() {
        // The first call fails by design and only reports the size needed; the second sets the
        // list up in storage of that size.
        SIZE_T size{};
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        ::InitializeProcThreadAttributeList(list(), 1, 0, &size);
    }
    // A copy would delete the same attribute list a second time.
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;
    ~InheritedHandles() { ::DeleteProcThreadAttributeList(list()); }

    /// Keeps a pointer to `handles`.
    IoResult<> set(std::span<HANDLE> handles) {
        return checked(::UpdateProcThreadAttribute(list(), 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                                   handles.size_bytes(), nullptr, nullptr));
    }

    LPPROC_THREAD_ATTRIBUTE_LIST list() { return reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data()); }

private:
    std::vector<std::byte> storage_;
};

}  // namespace

std::wstring join_command_line(const std::filesystem::path& program, std::span<const std::string> arguments) {
    // The program's name knows no escapes, and holds no quote.
    auto line = L'"' + std::filesystem::path{program}.make_preferred().native() + L'"';
    for (const auto& argument : arguments) line += L' ' + quote(to_wide(argument));
    return line;
}

IoResult<CreatedProcess> create_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                                        const StandardHandles& streams, DWORD creation_flags) {
    const std::array copies{inheritable_copy(streams[0]), inheritable_copy(streams[1]), inheritable_copy(streams[2])};
    // The attribute list points into this vector, so it must not change after `set` and has to
    // outlive the call to CreateProcessW.
    std::vector<HANDLE> open;
    for (const auto& copy : copies)
        if (copy) open.push_back(copy.get());

    InheritedHandles inherited;
    // With no open handle the attribute is left out, and CreateProcessW is told to inherit
    // nothing.
    if (!open.empty())
        if (const auto listed = inherited.set(open); !listed) return std::unexpected{listed.error()};

    // `cb` holds the size of the extended structure, which goes together with
    // EXTENDED_STARTUPINFO_PRESENT below.
    STARTUPINFOEXW startup{.StartupInfo = {.cb = sizeof startup,
                                           .dwFlags = STARTF_USESTDHANDLES,
                                           .hStdInput = copies[0].get(),
                                           .hStdOutput = copies[1].get(),
                                           .hStdError = copies[2].get()},
                           .lpAttributeList = open.empty() ? nullptr : inherited.list()};
    auto line = join_command_line(program, arguments);
    PROCESS_INFORMATION created{};
    // CreateProcessW may write to the command line, so `line` has to be a modifiable string. With
    // no application name given, it takes the program from the line's first, quoted part and
    // searches for a bare name.
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, !open.empty(),
                          creation_flags | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo,
                          &created))
        return std::unexpected{last_error()};
    return CreatedProcess{created.dwProcessId, Handle{created.hProcess}, Handle{created.hThread}};
}

}  // namespace mavlix::host
