/*
 * Answers three questions about a restart reason: its short label, its full text for the log, and
 * whether the new copy starts first. The first two visit the variant with one lambda for each
 * alternative, so a new reason doesn't compile until both handle it.
 */
#include "core/restart_reason.h"

#include "base/overloaded.h"
#include "base/text.h"

#include <fmt/core.h>

namespace mavlix::core {

using namespace restart;

// `Remote` and `RemoteReady` share one word here; `debug_text` tells them apart.
std::string_view label(const RestartReason& reason) {
    return std::visit(Overloaded{
                          [](const NoStreams&) { return "no-stream"; },
                          [](const Manual&) { return "manual"; },
                          [](const Update&) { return "update"; },
                          [](const Scheduled&) { return "scheduled"; },
                          [](const Remote&) { return "remote"; },
                          [](const RemoteReady&) { return "remote"; },
                          [](const Moved&) { return "move"; },
                      },
                      reason);
}

std::string debug_text(const RestartReason& reason) {
    // Generic, because the two remote reasons are separate types with the same fields. In the
    // format, "{{" prints a single brace.
    const auto request = [](std::string_view name, const auto& remote) {
        return fmt::format("{} {{ request_id: {}, by: {} }}", name, debug_quoted(remote.request_id),
                           debug_quoted(remote.by));
    };
    // All lambdas must return the same type for the visit, hence the explicit `std::string` where
    // a bare literal would give a `const char*`.
    return std::visit(Overloaded{
                          [](const NoStreams&) -> std::string { return "NoStreams"; },
                          [](const Manual&) -> std::string { return "Manual"; },
                          [](const Update&) -> std::string { return "Update"; },
                          [](const Scheduled& scheduled) {
                              return fmt::format("Scheduled {{ at_iso: {}, scheduled_iso: {} }}",
                                                 debug_quoted(scheduled.at_iso), debug_quoted(scheduled.scheduled_iso));
                          },
                          [&](const Remote& remote) { return request("Remote", remote); },
                          [&](const RemoteReady& remote) { return request("RemoteReady", remote); },
                          [](const Moved& moved) { return fmt::format("Moved {{ to: {} }}", debug_quoted(moved.to)); },
                      },
                      reason);
}

// Unlike the visits above, this list isn't checked by the compiler: a reason added to the variant
// gets false until it is named here.
bool starts_new_copy_first(const RestartReason& reason) {
    return std::holds_alternative<Scheduled>(reason) || std::holds_alternative<Remote>(reason) ||
           std::holds_alternative<RemoteReady>(reason);
}

}  // namespace mavlix::core
