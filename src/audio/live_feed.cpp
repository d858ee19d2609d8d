/*
 * Relays captured blocks to the feed, and fills a pause with zeroed blocks of 20 ms.
 */
#include "audio/live_feed.h"

namespace mavlix::audio {
namespace {

constexpr auto silence_after = 100ms;
constexpr auto silence_block = 20ms;

}  // namespace

Task<> forward_with_silence_task(Receiver<Samples> captured, Sender<Samples> feed) {
    auto silence_due = monotonic_now() + silence_after;
    while (!feed.closed()) {
        auto block = co_await captured.next(silence_due);
        if (!block && captured.ended()) break;
        // Silence starts 100 ms after the last block; its due times then build on each other, so
        // lateness does not add up.
        silence_due = block ? monotonic_now() + silence_after : silence_due + silence_block;
        feed.try_send(block ? std::move(*block) : Samples(samples_in(silence_block)));
    }
}

}  // namespace mavlix::audio
