#include "app/commands/handlers.h"

namespace mavlix::app::commands {
namespace {

template <class Case>
Task<> dispatch(const CommandContext& context, const Case& command) {
    if constexpr (requires { handle(context, command); }) co_await handle(context, command);
    co_return;
}

}  // namespace

Task<> handle_command(const CommandContext& context, const link::Command& command) {
    return std::visit([&](const auto& one) { return dispatch(context, one); }, command);
}

}  // namespace mavlix::app::commands
