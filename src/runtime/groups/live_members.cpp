/*
 * Runs the live encoders as members of the port's process group, told apart from the camera's
 * processes by their `live_key`. `start_live` spawns an encoder, feeds its stdin if there is a
 * feed, and leaves a watch task to pass on its stderr lines and report its end. The stopping
 * functions only kill the process; the watch task then sees the end and removes the member. When
 * the hub cuts off a connection, the start times decide whose it was.
 */
#include "runtime/groups/process_group.h"

#include <algorithm>

namespace mavlix::runtime {
namespace {

// Ends when the feed closes or the encoder no longer takes input. The task owns the pipe, which
// goes with it.
Task<> live_stdin_task(host::Pipe input, Receiver<std::string> feed) {
    while (const auto bytes = co_await feed.next())
        if (!co_await input.write_all(*bytes)) break;
}

}  // namespace

void ProcessGroup::start_live(StartLive request) {
    const media::SpawnSpec spec{
        .program = context_.config.ffmpeg, .args = std::move(request.args), .stdin_piped = request.feed.has_value()};
    auto child = media::ChildProc::spawn(context_.strand, spec, context_.registry.tracker("live"));
    // A failed spawn is reported as an end too, so whoever listens on `events` is not left waiting
    // for an encoder that never started.
    if (!child)
        return start("live failure", context_.handle.send(LiveEnded{port_, request.key, std::move(request.events)}));

    // Taken out before the child is moved into the list. The pipe is there because `stdin_piped`
    // was set by the same condition.
    if (request.feed) start("live feed", live_stdin_task(std::move(*child->input), std::move(*request.feed)));
    // The watch task keeps this iterator; in a `std::list` it stays valid while other members come
    // and go.
    const auto member = members_.insert(members_.end(), {std::move(*child), request.key});
    start("live encoder", live_watch_task(member, std::move(request.events)));
}

// `starts` must be in ascending order. With starts at 10, 20 and 30, a connection at 25 finds 30
// as the first later start and gives index 1; one at 20 also gives 1, as an equal start counts;
// one at 5 gives none.
std::optional<std::size_t> owner_of_connection(std::span<const Instant> starts, Instant connected) {
    const auto later = std::ranges::upper_bound(starts, connected);
    if (later == starts.begin()) return std::nullopt;
    return static_cast<std::size_t>(later - starts.begin() - 1);
}

// The two vectors are filled in step, so an index into one fits the other, and the order of
// `members_` keeps the starts ascending.
void ProcessGroup::kill_live_member_connected_at(Instant connected) {
    std::vector<const Member*> live;
    std::vector<Instant> starts;
    for (const auto& member : members_)
        if (member.live_key) live.push_back(&member), starts.push_back(member.started);
    if (const auto owner = owner_of_connection(starts, connected)) live[*owner]->child.kill();
}

void ProcessGroup::stop_live(LiveKey key) {
    // A camera process has no key, so it never compares equal to one.
    for (const auto& member : members_)
        if (member.live_key == key) member.child.kill();
}

void ProcessGroup::carry_out(const core::command::RecastDied&) const {
    const auto is_live = [](const Member& member) { return member.live_key.has_value(); };
    // Searched from the back, where the youngest members are. This only logs; the encoder is left
    // running.
    const auto youngest = std::find_if(members_.rbegin(), members_.rend(), is_live);
    if (youngest == members_.rend()) return;
    context_.log().info("[RtspStream {}] A live encoder was running on this camera (started {:.1f} s earlier)", port_,
                        seconds_since(youngest->started));
}

std::optional<host::ProcessId> ProcessGroup::live_pid(LiveKey key) const {
    for (const auto& member : members_)
        if (member.live_key == key) return member.child.pid();
    return std::nullopt;
}

std::optional<host::Endpoint> ProcessGroup::live_addr() const {
    if (!hub_) return std::nullopt;
    return hub_->live_addr();
}

Task<> ProcessGroup::live_watch_task(Members::iterator member, Sender<EncoderEvent> events) {
    const auto key = *member->live_key;
    events.try_send(EncoderStarted{key});
    while (auto line = co_await member->child.stderr_lines.next()) events.try_send(EncoderLine{key, std::move(*line)});
    co_await member->child.exit.ready();

    // By way of the supervisor, which knows whether the camera's restart was the cause.
    co_await context_.handle.send(LiveEnded{port_, key, std::move(events)});
    // Comes last: a group counts as empty once its members are gone, so whoever waits for that is
    // not let through before this end has been sent. `member` is invalid from here on.
    remove(member);
}

}  // namespace mavlix::runtime
