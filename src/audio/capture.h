#pragma once

#include "base/channel.h"
#include "base/result.h"
#include "base/task.h"

#include <functional>
#include <future>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mavlix::audio {

/// The devices that can capture now; none when the sound system does not answer. Blocks.
std::vector<std::string> input_device_names();

struct CaptureFormat {
    unsigned sample_rate;
    unsigned channels;
};

/// A running capture. Dropping it stops the device.
struct CaptureHandle {
    std::string device;
    CaptureFormat format;

    /// Gives the text of a fault, or ends when the capture has stopped without one.
    Receiver<std::string> faults;

    std::promise<void> stop_when_dropped;
};

/// How the sound system speaks of trouble with a running stream: after a warning it carries on, an error stops it.
enum class StreamTrouble { Warning, Error };

/// Whether the trouble means that the device is lost. An overrun, an underrun, a refused real-time priority or a new
/// route is not worth a word; a warning that the device could not be read is, since the stream then runs on empty.
bool ends_capture(StreamTrouble kind, std::string_view text);

/// Called on the sound system's thread with each buffer of interleaved samples.
using CaptureSink = std::function<void(std::span<const float>)>;

/// Opens the device of exactly this name, on a thread that holds it until the handle is dropped.
Task<Result<CaptureHandle>> start_capture(std::string device, CaptureSink sink);

}  // namespace mavlix::audio
