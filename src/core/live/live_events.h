#pragma once

#include "base/clock.h"
#include "base/logger.h"
#include "base/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What happens to a court's broadcast, and what is done about it.
namespace mavlix::core {

enum class LiveStopReason { StopButton, RefreshStreams, MappingsSaved, SignOut, AppClosing };

enum class LiveTimer { GoLiveCheck, Retry, Duration, ReconnectCooldown, EncoderRestart, ProgressCheck };

/// Numbers the encoder processes of one broadcast, from 1.
using AttemptId = std::uint64_t;

namespace live {

struct SetupDone {
    Result<> outcome;
};

struct TimerFired {
    LiveTimer timer;
};

struct Started {
    AttemptId attempt;
};

struct OutputLine {
    AttemptId attempt;
    std::string text;
};

struct Exited {
    AttemptId attempt;
    bool camera_dropped = false;
};

struct GoLiveDone {
    unsigned number;
    Result<> outcome;
};

/// What the ingest has not acknowledged of what the encoder sent, when the system says.
struct Backlog {
    AttemptId attempt;
    std::optional<std::size_t> bytes;
};

struct CameraReconnect {};

struct Stop {
    LiveStopReason reason;
};

struct PauseHealthChecks {
    std::string reason;
    Duration duration;
};

struct ResumeHealthChecks {};

/// Starts an encoder, after stopping the `previous` one.
struct StartAttempt {
    std::optional<AttemptId> previous;
    std::string reason;
    AttemptId attempt;
};

struct StopAttempt {
    AttemptId attempt;
};

struct StartTimer {
    LiveTimer timer;
    Duration delay;
};

struct CancelTimer {
    LiveTimer timer;
};

/// Answered by `Backlog`.
struct MeasureBacklog {
    AttemptId attempt;
};

/// Waits for YouTube to receive the stream, and shows it to the viewers. Answered by `GoLiveDone`.
struct GoLiveAttempt {
    unsigned number;
};

struct EndBroadcast {};

/// For a broadcast that may never have been live, which YouTube refuses to end.
struct EndOrDeleteBroadcast {};

/// Tells the operator.
struct Notify {
    std::string text;
    bool success = false;
};

}  // namespace live

using LiveInput = std::variant<live::SetupDone, live::TimerFired, live::Started, live::OutputLine, live::Exited,
                               live::GoLiveDone, live::Backlog, live::CameraReconnect, live::Stop>;

/// A `LogLine` among them has no tag yet, and may quote secrets.
using LiveAction =
    std::variant<live::PauseHealthChecks, live::ResumeHealthChecks, live::StartAttempt, live::StopAttempt,
                 live::StartTimer, live::CancelTimer, live::MeasureBacklog, live::GoLiveAttempt, live::EndBroadcast,
                 live::EndOrDeleteBroadcast, LogLine, live::Notify>;

using LiveActions = std::vector<LiveAction>;

}  // namespace mavlix::core
