#pragma once

#include "base/result.h"

#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <thread>

// A panic is a fault of the program itself: a broken invariant, an exception that escapes a task or thread,
// or `std::terminate`. It is reported and ends that task or thread; where it can, the process lives on.
namespace mavlix {

[[noreturn]] void panic(std::string_view message, std::source_location where = std::source_location::current());

inline void ensure(bool holds, std::string_view otherwise,
                   std::source_location where = std::source_location::current()) {
    if (!holds) panic(otherwise, where);
}

/// One redacted line that tells who panicked, where and why.
std::string panic_report_text(std::string_view role, std::string_view thread, std::string_view location,
                              std::string_view message);

/// From now on every report also goes to `write`, on the panicking thread. Call it before any thread starts.
void install_panic_hook(std::string role, std::function<void(std::string_view report)> write);

/// Reports what escaped the task or thread `name`, started at `origin`, and returns its message.
std::string report_panic(const std::exception_ptr& escaped, std::string_view name, std::source_location origin);

/// The one way to start a thread: named, and with its panic reported.
std::thread start_thread(std::string name, std::move_only_function<void()> body,
                         std::source_location origin = std::source_location::current());

/// As `start_thread`, for a thread that the process can do without: when the system has no thread to give, it fails
/// with the system's reason, and `body` is dropped unrun.
Result<std::thread> try_start_thread(std::string name, std::move_only_function<void()> body,
                                     std::source_location origin = std::source_location::current());

}  // namespace mavlix
