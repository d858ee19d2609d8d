/*
 * Turns an exception that escapes a thread into one report, sent to the installed hook and to
 * stderr. A thread started here runs its body under a catch-all that makes the report, while the
 * terminate handler makes it and then aborts. Threads read the hook without a lock, which is why
 * it has to be set before they start.
 */
#include "base/panic.h"

#include "base/redact.h"
#include "base/text.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace mavlix {
namespace {

struct Panic : std::logic_error {
    Panic(std::string_view message, std::source_location at) : logic_error{std::string{message}}, where{at} {}
    std::source_location where;
};

struct Hook {
    std::string role = "main";
    std::function<void(std::string_view)> write;
};

Hook& hook() {
    static Hook installed;
    return installed;
}

thread_local const char* thread_name = "unnamed";

[[noreturn]] void on_terminate() {
    report_panic(std::current_exception(), thread_name, std::source_location::current());
    std::abort();
}

}  // namespace

void panic(std::string_view message, std::source_location where) { throw Panic{message, where}; }

std::string panic_report_text(std::string_view role, std::string_view thread, std::string_view location,
                              std::string_view message) {
    // Trimming comes first, so a final line feed leaves no bar behind: the lines a and b, each
    // with its line feed, become "a | b".
    return fmt::format("Uncaught Exception in {} process: panic in thread '{}' at {}: {}", role, thread, location,
                       replace_all(redact::redact_line(trim_end(message)), "\n", " | "));
}

void install_panic_hook(std::string role, std::function<void(std::string_view)> write) {
    hook() = {std::move(role), std::move(write)};
    thread_name = "main";
    std::set_terminate(on_terminate);
}

std::string report_panic(const std::exception_ptr& escaped, std::string_view name, std::source_location origin) {
    std::string message;
    try {
        // A null pointer, as when terminate is called with no exception in flight, throws nothing
        // and falls through to the placeholder.
        if (escaped) std::rethrow_exception(escaped);
        message = "(no message)";
    } catch (const Panic& raised) {
        message = raised.what();
        // A panic carries the place where it was raised, which replaces the less precise place
        // given by the caller.
        origin = raised.where;
    } catch (const std::exception& raised) {
        message = raised.what();
    } catch (...) {
        message = "(no message)";
    }

    const auto location = fmt::format("{}:{}:{}", origin.file_name(), origin.line(), origin.column());
    const auto report = panic_report_text(hook().role, name, location, message);
    if (hook().write) hook().write(report);
    std::fputs((report + '\n').c_str(), stderr);
    return redact::redact_line(message);
}

std::thread start_thread(std::string name, std::move_only_function<void()> body, std::source_location origin) {
    return std::thread{[name = std::move(name), body = std::move(body), origin]() mutable {
        thread_name = name.c_str();
        try {
            body();
        } catch (...) {
            report_panic(std::current_exception(), name, origin);
        }
        // The name dies with this closure, so the thread-local pointer must not go on pointing
        // into it.
        thread_name = "unnamed";
    }};
}

Result<std::thread> try_start_thread(std::string name, std::move_only_function<void()> body,
                                     std::source_location origin) {
    try {
        return start_thread(std::move(name), std::move(body), origin);
    } catch (const std::system_error& refused) {
        // What the body throws never lands here, since the new thread catches it itself.
        return fail("{}", refused.what());
    }
}

}  // namespace mavlix
