#include "app/commands/handlers.h"

namespace mavlix::app::commands {
namespace {

/// The event loop takes the first two, and the link the last. Any other command without a handler does not compile.
template <class Case>
constexpr bool needs_no_handler =
    std::same_as<Case, link::Quit> || std::same_as<Case, link::Restart> || std::same_as<Case, link::Shown>;

template <class Case>
Task<> dispatch(const CommandContext& context, Case command) {
    if constexpr (!needs_no_handler<Case>) co_await handle(context, std::move(command));
    co_return;
}

}  // namespace

Task<> handle_command(const CommandContext& context, link::Command command) {
    return std::visit([&](auto& one) { return dispatch(context, std::move(one)); }, command);
}

}  // namespace mavlix::app::commands
