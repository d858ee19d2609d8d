#pragma once

#include "audio/samples.h"
#include "base/channel.h"

namespace mavlix::audio {

/// Passes a microphone's blocks on, and silence while there are none: an encoder stalls on an input that stops.
/// Ends when either channel does.
Task<> forward_with_silence_task(Receiver<Samples> captured, Sender<Samples> feed);

}  // namespace mavlix::audio
