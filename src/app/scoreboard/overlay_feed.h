#pragma once

#include "base/logger.h"
#include "base/task_set.h"
#include "core/argv/live_output.h"
#include "host/tcp.h"
#include "media/png.h"

#include <memory>

namespace mavlix::app {

/// Shared, so that a pipe can finish the frame that it has begun when a newer one comes.
using OverlayFrame = std::shared_ptr<const media::Picture>;

/// Where ffmpeg reads a session's overlay.
using OverlayPipe = core::argv::RawFrames;

/// A session's newest frame, and the local pipes that send it over and over, as fast as ffmpeg reads.
/// The pipes close when the feed goes. To be used on its strand only.
class OverlayFeed {
public:
    OverlayFeed(Executor strand, Logger log, std::string session_id)
        : strand_{std::move(strand)}, log_{std::move(log)}, session_id_{std::move(session_id)} {}

    void publish(OverlayFrame frame) { frame_ = std::move(frame); }

    /// Listens for one reader. None before the first frame, or when no port is to be had.
    std::optional<OverlayPipe> open_pipe();

private:
    Task<> write_frames(host::TcpListener listener);

    const Executor strand_;
    const Logger log_;
    const std::string session_id_;
    OverlayFrame frame_;
    TaskSet writers_;
};

}  // namespace mavlix::app
