#pragma once

#include "core/live/encoder_restarts.h"
#include "core/live/go_live_retry.h"
#include "core/live/live_events.h"
#include "core/live/speed_watch.h"

#include <deque>

namespace mavlix::core {

enum class LiveState { Idle, Starting, GoingLive, Live, Stopped };

/// Takes every decision of one court's broadcast: when its encoder starts and stops, when YouTube is asked to go
/// live and how often, when it all ends, and what the log and the operator are told. It waits for `SetupDone` first.
class LiveSupervisor {
public:
    LiveSupervisor(std::uint16_t port, std::optional<Duration> duration, bool scoreboard);

    /// The actions are to be carried out in order. Once it has stopped there are none.
    LiveActions handle(const LiveInput& input, Instant now);

    LiveState state() const { return state_; }

private:
    /// What is known of the latest encoder. News of earlier ones is ignored.
    struct Attempt {
        AttemptId id = 0;
        bool running = false;
        std::optional<Instant> last_progress;  ///< none before its first progress line
        Instant progress_since;                ///< of the current run of progress lines
        bool delivering = false;  ///< Its progress has lasted longer than the buffers on the way could hide a stall.
        bool held_up = false;     ///< It stood still, and was stopped to be replaced.
        std::deque<std::string> stderr_tail;
        SpeedWatch speed;
    };

    void on(const live::SetupDone& setup, Instant now);
    void on(live::TimerFired fired, Instant now);
    void on(live::Started started, Instant now);
    void on(const live::OutputLine& line, Instant now);
    void on(live::Exited exited, Instant now);
    void on(const live::GoLiveDone& done, Instant now);
    void on(live::CameraReconnect, Instant now);
    void on(live::Stop request, Instant now);

    void revive_encoder(Instant now);
    void check_progress(Instant now);
    void replace_encoder(std::string_view why);
    void log_stderr_tail();
    void tell_no_picture();
    void start_attempt(std::string reason);
    void apply(GoLiveStep step);
    void went_live();
    void give_up(std::string reason);
    void stop(std::string notice);

    void add(LiveAction action) { actions_.push_back(std::move(action)); }
    void log(std::string text) { add(LogLine{LogLevel::Info, std::move(text)}); }

    std::optional<Duration> duration_;
    bool scoreboard_;

    LiveState state_ = LiveState::Idle;
    Attempt attempt_;
    GoLiveRetry retry_;
    EncoderRestarts restarts_;
    bool restart_due_ = false;      ///< An encoder that ended waits for `LiveTimer::EncoderRestart` to be replaced.
    bool told_no_picture_ = false;  ///< and not yet that it is back
    std::optional<Instant> last_output_;
    std::optional<Instant> last_reconnect_;
    LiveActions actions_;
};

}  // namespace mavlix::core
