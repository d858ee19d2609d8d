#pragma once

#include "app/live/live_encoders.h"
#include "core/live/live_supervisor.h"
#include "youtube/broadcast_setup.h"

#include <map>

namespace mavlix::app {

/// The working side of one court's broadcast: it carries out what the `LiveSupervisor` decides, one action at a time.
/// Whatever takes longer runs beside it, and reports back on `events`.
class LiveSession {
public:
    LiveSession(LiveContext context, youtube::OAuthCredentials credentials, Channel<core::LiveInput> events);

    /// Ends when the broadcast has, and the court is as it was before.
    Task<> run();

private:
    Task<> prepare();
    Task<> create_broadcast();
    Task<> supervise();
    Task<> clean_up();
    void list_on_dashboard();

    Task<> perform(const core::live::PauseHealthChecks& pause);
    Task<> perform(core::live::ResumeHealthChecks);
    Task<> perform(const core::live::StartAttempt& start);
    Task<> perform(core::live::StopAttempt stop);
    Task<> perform(core::live::StartTimer start);
    Task<> perform(core::live::CancelTimer cancel);
    Task<> perform(core::live::MeasureBacklog measure);
    Task<> perform(core::live::GoLiveAttempt attempt);
    Task<> perform(core::live::EndBroadcast);
    Task<> perform(core::live::EndOrDeleteBroadcast);
    Task<> perform(const LogLine& line);
    Task<> perform(const core::live::Notify& notice);

    Task<> status_poll_task(unsigned number);

    LiveContext context_;
    const std::uint16_t port_ = context_.request.port;
    Channel<core::LiveInput> events_;
    youtube::YouTubeClient youtube_;
    LiveScoreboard scoreboard_{context_};
    LiveEncoders encoders_{context_, scoreboard_, events_.sender};
    std::optional<youtube::LiveSetup> broadcast_;  ///< There from a successful set-up on.
    std::map<core::LiveTimer, ScopedTask> timers_;
    ScopedTask status_poll_;
};

}  // namespace mavlix::app
