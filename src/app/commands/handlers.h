#pragma once

#include "app/commands/context.h"
#include "link/command.h"

// One handler per command. None answers: the operator sees the outcome in the window's state.
namespace mavlix::app::commands {

/// Carries a command out to its end, unless it is one that the event loop keeps for itself. It takes the command, so
/// that a handler may use up what a long one brings.
Task<> handle_command(const CommandContext& context, link::Command command);

// station.cpp
Task<> handle(const CommandContext& context, const link::SaveClip& command);
Task<> handle(const CommandContext& context, const link::SetProtocol& command);
Task<> handle(const CommandContext& context, const link::SetPrivacy& command);
Task<> handle(const CommandContext& context, const link::SetPreviewMode& command);
Task<> handle(const CommandContext& context, const link::RestartStreams& command);
Task<> handle(const CommandContext& context, const link::Discover& command);
Task<> handle(const CommandContext& context, const link::SaveCameras& command);
Task<> handle(const CommandContext& context, const link::SaveMappings& command);
Task<> handle(const CommandContext& context, const link::WindowInfo& command);
Task<> handle(const CommandContext& context, const link::MoveToApplications& command);
Task<> handle(const CommandContext& context, const link::MoveQuestion& command);

// live.cpp
Task<> handle(const CommandContext& context, const link::GoLive& command);
Task<> handle(const CommandContext& context, const link::StopLive& command);

// club.cpp
Task<> handle(const CommandContext& context, const link::SaveClub& command);
Task<> handle(const CommandContext& context, const link::SaveCourt& command);
Task<> handle(const CommandContext& context, const link::DeleteCourt& command);
Task<> handle(const CommandContext& context, const link::SaveSponsor& command);
Task<> handle(const CommandContext& context, const link::DeleteSponsor& command);

// address.cpp
Task<> handle(const CommandContext& context, const link::SearchAddress& command);
Task<> handle(const CommandContext& context, const link::PickAddress& command);

// account.cpp
Task<> handle(const CommandContext& context, const link::SignIn& command);
Task<> handle(const CommandContext& context, const link::SignUp& command);
Task<> handle(const CommandContext& context, const link::ForgotPassword& command);
Task<> handle(const CommandContext& context, const link::SignOut& command);

}  // namespace mavlix::app::commands
