#pragma once

#include "core/scoreboard/flow_messages.h"
#include "core/scoreboard/registrar.h"

#include <map>

namespace mavlix::core::scoreboard {

/// Decides the life of each court's session. A session is first *starting*, while the backend creates it; then
/// *attaching*, while its first overlay picture is fetched; then *active*, in the hands of the `Registrar`.
class ScoreboardFlow {
public:
    ScoreboardFlow(std::string base_url, std::string client_id)
        : base_url_{std::move(base_url)}, registrar_{std::move(client_id)} {}

    /// The actions are to be carried out in order, before the next input.
    FlowActions handle(const FlowInput& input);

private:
    void on(const input::StartSession& start, FlowActions& out);
    void on(const input::StartResult& created, FlowActions& out);
    void on(const input::OverlayResult& overlay, FlowActions& out);
    void on(const input::ScoreState& state, FlowActions& out);
    void on(const input::EndSession& end, FlowActions& out);
    static void on(const input::ScoreError& error, FlowActions& out);
    static void on(const input::EndFailed& failure, FlowActions& out);

    void disconnect_if_idle(FlowActions& out);

    std::string base_url_;
    std::map<std::uint16_t, StartRequest> starting_;
    std::map<std::uint16_t, ScoreboardSession> attaching_;
    Registrar registrar_;
};

}  // namespace mavlix::core::scoreboard
