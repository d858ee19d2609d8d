#pragma once

#include "core/live/encoder_restarts.h"
#include "core/live/go_live_retry.h"
#include "core/live/live_events.h"
#include "core/live/speed_watch.h"

#include <deque>
#include <variant>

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
    /// Where the latest encoder is in its life. News of earlier ones is ignored.
    struct Preparing {
        Instant started;
        Instant due;  ///< of its first progress line
    };
    struct Sending {
        Instant since;  ///< of the current run of progress lines
        Instant last;
    };
    /// Its progress has lasted longer than the buffers on the way could hide a stall.
    struct Delivering {
        Instant last;
        std::optional<Instant> behind_since;  ///< of the ingest, by more than the limit
    };
    /// It stood still, and was stopped to be replaced.
    struct HeldUp {};
    struct Ended {};
    using EncoderState = std::variant<Preparing, Sending, Delivering, HeldUp, Ended>;

    struct Attempt {
        AttemptId id = 0;
        EncoderState state = Ended{};
        std::deque<std::string> stderr_tail;
        SpeedWatch speed;
        std::optional<double> kbps;  ///< of its stream, as it last said
    };

    /// How long the encoder has made no progress, once that counts as a stall. The one rule of silence: the stall
    /// check, the go-live check and a camera that is back all judge by it.
    static std::optional<Duration> stalled_for(const EncoderState& state, Instant now);
    /// Neither ended nor stalled.
    static bool works(const EncoderState& state, Instant now);

    void on(const live::SetupDone& setup, Instant now);
    void on(live::TimerFired fired, Instant now);
    void on(live::Started started, Instant now);
    void on(const live::OutputLine& line, Instant now);
    void on_progress(Instant now);
    void on(live::Exited exited, Instant now);
    void on(const live::GoLiveDone& done, Instant now);
    void on(const live::Backlog& backlog, Instant now);
    void on(live::CameraReconnect, Instant now);
    void on(live::Stop request, Instant now);

    void revive_encoder(Instant now);
    void check_progress(Instant now);
    void hold_up(std::string why, Instant now);
    void replace_encoder(std::string_view why, Instant now);
    void log_stderr_tail();
    void tell_no_picture();
    void start_attempt(std::string reason, Instant now);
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
    std::optional<Instant> last_reconnect_;
    LiveActions actions_;
};

}  // namespace mavlix::core
