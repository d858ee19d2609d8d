#pragma once

#include "app/account/backend_context.h"
#include "core/station_config.h"
#include "link/command.h"
#include "link/ui_state.h"
#include "runtime/runtime_handle.h"

namespace mavlix::app {

class MicRegistry;
class Notifier;
class ScoreboardClient;
class StreamControl;
class Streams;

/// What the service lends to a command for as long as it runs.
struct CommandContext {
    const Logger& log;
    const core::StationConfig& config;
    bool production;
    const std::optional<backend::ApiClient>& api;  ///< None without an API key.
    store::SettingsStore& settings;
    link::UiState& ui;
    Notifier& notifier;
    Streams& streams;
    runtime::RuntimeHandle runtime;
    StreamControl& live;
    MicRegistry& microphones;
    const ScoreboardClient* scoreboard;  ///< There whenever `api` is.

    /// Only when there is an `api`.
    BackendContext backend() const { return {api.value(), settings, log}; }

    /// The stored club, provided that there is a backend to ask about it.
    std::optional<std::string> club_at_backend() const { return api ? settings.club_id() : std::nullopt; }

    void show_error(std::string text) const { ui.show_toast(std::move(text), link::ToastKind::Error); }

    /// Whether a check refuses the command. If so, the operator is told why.
    bool refuses(const Result<>& checked) const;

    /// Whether what the command stored is on the disk. If not, the operator is told.
    bool confirm_saved() const;

    /// Shows `text`, or in its place why the command's changes could not be saved.
    void show_success(std::string text) const;

    /// Has the window, and the branding of clips, follow the stored club data.
    Task<> publish_club_data() const;

    /// Points the notifier at the stored club.
    Task<> reconfigure_notifier() const;
};

/// Fails with a sentence for the operator when a list of `count` entries is longer than `bound`. `what` is plural.
Result<> check_count(std::size_t count, std::size_t bound, std::string_view what);

/// Tells the operator whether alerts reach the backend.
void show_notifier_state(const Notifier& notifier, link::UiState& ui);

}  // namespace mavlix::app
