/*
 * Keeps one entry per port, made of a microphone's shared state and the task that captures into
 * it. The map is guarded by a lock, which lookups hold just long enough to copy a shared pointer;
 * the sound is then read from the microphone without it. Tasks reach back into the map only to
 * remove their own entry, through the callback that start_mic gives them.
 */
#include "app/microphones/mic_registry.h"

#include "app/microphones/mic_task.h"
#include "audio/live_feed.h"

namespace mavlix::app {
namespace {

// Well over a minute: a live encoder that is starting reads nothing for a while, and must miss nothing.
constexpr std::size_t live_backlog_blocks = 4096;

}  // namespace

void MicRegistry::start_mic(std::uint16_t port, core::MicSettings settings) {
    auto mic = std::make_shared<audio::MicShared>(std::move(settings));
    // The weak pointer keeps a task from prolonging the map's life. The raw one is compared and
    // never followed.
    auto forget = [entries = std::weak_ptr{entries_}, port, same = mic.get()] {
        if (const auto held = entries.lock()) remove_if_same(*held, port, same);
    };
    // Under the lock, so that a task that fails at once finds its own entry.
    const auto entries = entries_->lock();
    auto task = spawn(strand_, "microphone", mic_task(mic, port, log_, std::move(forget)));
    entries->insert_or_assign(port, MicEntry{std::move(mic), std::move(task)});
}

void MicRegistry::clear() { entries_->take(); }

// If a port is started again before the first task calls this, the entry holds the second
// microphone, the addresses differ and the new entry stays.
void MicRegistry::remove_if_same(Entries& entries, std::uint16_t port, const audio::MicShared* mic) {
    // Declared before the lock because locals are destroyed in reverse order: the lock is released
    // first, and then the task ends.
    std::optional<MicEntry> removed;  // ended outside the lock
    const auto locked = entries.lock();
    if (const auto entry = locked->find(port); entry != locked->end() && entry->second.mic.get() == mic) {
        removed.emplace(std::move(entry->second));
        locked->erase(entry);
    }
}

std::optional<audio::Samples> MicRegistry::commentary_window(std::uint16_t port, WallTime start, Duration duration,
                                                             Moment press) const {
    const auto mic = find_opened(port);
    if (!mic) return std::nullopt;
    return mic->commentary(start, duration, press);
}

std::optional<LiveFeed> MicRegistry::attach_live_feed(std::uint16_t port) {
    const auto mic = find_opened(port);
    if (!mic) return std::nullopt;

    // Sound passes through two channels: the microphone fills the first, and the feed task carries
    // it to the second with silence put in the gaps.
    auto captured = make_channel<audio::Samples>(live_backlog_blocks);
    auto feed = make_channel<audio::Samples>(live_backlog_blocks);
    mic->set_live_sender(std::move(captured.sender));
    spawn(strand_, "microphone feed", audio::forward_with_silence_task(std::move(captured.receiver), feed.sender));
    return LiveFeed{std::move(feed.receiver), mic->settings().gain};
}

void MicRegistry::detach_live_feed(std::uint16_t port) {
    // Only the live sender is emptied; the entry and its capture task are left as they are.
    if (const auto mic = find_opened(port)) mic->set_live_sender({});
}

std::shared_ptr<audio::MicShared> MicRegistry::find_opened(std::uint16_t port) const {
    const auto entries = entries_->lock();
    const auto entry = entries->find(port);
    // An entry exists from the moment its task is spawned, before the device has been opened, so
    // finding the port is not enough.
    return entry != entries->end() && entry->second.mic->opened() ? entry->second.mic : nullptr;
}

}  // namespace mavlix::app
