#pragma once

#include "base/overloaded.h"
#include "core/camera/camera_stream.h"
#include "support/actions.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace mavlix::test {

/// Plays camera, processes and timers to a `CameraStream`, so that hours of its life take a moment.
class SimulatedCourt {
public:
    static constexpr std::uint16_t port = 9001;

    /// What a preview address gives: pictures, nothing, or a refusal that ends the preview at once.
    enum class Fate { Shows, Silent, Missing };

    // How the world behaves, from now on.
    std::optional<std::string> onvif_error;
    std::optional<std::string> time_sync_error;
    bool has_profile = true;
    std::string main_uri = "rtsp://cam/Streaming/Channels/101";
    std::optional<std::string> sub_uri;
    Duration first_frame_delay = 1s;
    Duration frame_period = 1s;
    bool sends_frames = true;
    std::function<Fate(std::string_view preview_address)> fate = [](std::string_view) { return Fate::Shows; };
    bool recast_reports_progress = false;  ///< As a real recast does, twice a second.
    std::function<core::HlsScan()> scan = [this] { return core::HlsScan{{{"segment_00000.ts", wall() - 2s}}}; };
    core::SupervisorContext context;

    Instant now = Instant{} + 1000h;
    Duration wall_set_by = 0ms;  ///< How far the wall clock has been set, either way.

    WallTime wall() const { return from_unix_ms(1'700'000'000'000) + (now - Instant{}) + wall_set_by; }
    core::CameraStream stream{port, {"cam", "admin", "s3cr@t", "cam", "Court 1", 80}, {.hls_dir = "hls"}, 42};
    core::RuntimeCommands history;

    void start() { carry_out(stream.start()); }

    void run_for(Duration duration) {
        const auto end = now + duration;
        for (; now < end; now += step) tick();
    }

    /// How long it took for a new command that `wanted` holds for; the limit when none came.
    template <class Predicate>
    Duration run_until(Predicate wanted, Duration limit = 1h) {
        const auto began = now;
        for (auto seen = history.size(); now < began + limit; now += step) {
            tick();
            for (; seen < history.size(); ++seen)
                if (wanted(history[seen])) return now - began;
        }
        return limit;
    }

    Duration run_until_logged(std::string_view text, Duration limit = 1h) {
        return run_until([&](const auto& command) { return mentions(command, text); }, limit);
    }

    Duration run_until_dropped(Duration limit = 1h) {
        return run_until(
            [](const auto& command) { return is_status(command, core::command::StreamStatus::Kind::Dropped); }, limit);
    }

    /// The texts of what the stream reported of one kind, oldest first.
    std::vector<std::string> statuses(core::command::StreamStatus::Kind kind) const {
        std::vector<std::string> texts;
        for (const auto& command : history)
            if (is_status(command, kind)) texts.push_back(std::get<core::command::StreamStatus>(command).text);
        return texts;
    }

    template <class Event>
    void send(Event event) {
        carry_out(stream.init_cam(core::ProcEvent{token_, std::move(event)}, now, context));
    }

    void recast_dies(int code = 1) { dies(core::StreamProcessKind::Ravure, code); }

    /// Ends a process unasked: with a code, or by a signal as the out-of-memory killer does.
    void dies(core::StreamProcessKind kind, std::optional<int> code, std::optional<int> signal = std::nullopt) {
        const auto pid = alive_.contains(kind) ? alive_[kind] : 0;
        alive_.erase(kind);
        send(core::event::Exited{kind, pid, 5s, code, signal});
    }

    std::size_t spawned(core::StreamProcessKind kind) const {
        return std::ranges::count(only<core::command::Spawn>(history), kind, &core::command::Spawn::kind);
    }

    std::ptrdiff_t logged(std::string_view text) const {
        return std::ranges::count_if(history, [&](const auto& command) { return mentions(command, text); });
    }

    template <class Kind>
    std::vector<Kind> alerts() const {
        std::vector<core::StreamAlert> all;
        for (const auto& alert : only<core::command::Alert>(history)) all.push_back(alert.data);
        return only<Kind>(all);
    }

    /// The address that the newest preview was started with.
    const std::string& preview_address() const { return preview_address_; }

    void carry_out(const core::RuntimeCommands& commands) {
        for (const auto& command : commands) answer(history.emplace_back(command));
    }

private:
    struct PendingTimer {
        Instant due;
        core::Generation generation;
        std::optional<Duration> period;
    };

    static constexpr Duration step = 100ms;

    static bool mentions(const core::RuntimeCommand& command, std::string_view text) {
        const auto* line = std::get_if<LogLine>(&command);
        return line && line->text.contains(text);
    }

    static bool is_status(const core::RuntimeCommand& command, core::command::StreamStatus::Kind kind) {
        const auto* status = std::get_if<core::command::StreamStatus>(&command);
        return status && status->kind == kind;
    }

    void tick() {
        using enum core::StreamProcessKind;
        if (alive_.contains(Preview) && fate(preview_address_) == Fate::Missing) {
            reply(core::event::Exited{Preview, alive_[Preview], 1min, 1});
            alive_.erase(Preview);
        }
        if (sends_frames && alive_.contains(Preview) && fate(preview_address_) == Fate::Shows && now >= next_frame_) {
            next_frame_ = now + frame_period;
            reply(core::event::PreviewFrame{});
        }
        if (recast_reports_progress && alive_.contains(Ravure) && now >= next_progress_) {
            next_progress_ = now + 500ms;
            const auto clock = std::chrono::duration<double>(now - recast_started_).count();
            reply(core::event::StderrLine{Ravure, fmt::format("frame=1 fps=20 time=00:{:02}:{:05.2f} speed=1x",
                                                              static_cast<int>(clock / 60), std::fmod(clock, 60.0))});
        }
        for (auto& [kind, timer] : timers_) {
            if (now < timer.due) continue;
            timer.due = timer.period ? now + *timer.period : Instant::max();
            inbox_.emplace_back(core::event::Timer{timer.generation, kind});
        }
        for (; !inbox_.empty(); inbox_.pop_front()) carry_out(stream.init_cam(inbox_.front(), now, context));
    }

    template <class Event>
    void reply(Event event) {
        inbox_.emplace_back(core::ProcEvent{token_, std::move(event)});
    }

    void answer(const core::RuntimeCommand& command) {
        using namespace core::command;
        using namespace core::event;
        const Overloaded world{
            [&](const StartTimer& timer) { timers_[timer.kind] = {now + timer.delay, timer.generation}; },
            [&](const StartInterval& timer) {
                timers_[timer.kind] = {now + timer.period, timer.generation, timer.period};
            },
            [&](const CancelTimer& timer) { timers_.erase(timer.kind); },
            [&](const Spawn& spawn) {
                using enum core::StreamProcessKind;
                token_ = spawn.token;
                const auto pid = alive_[spawn.kind] = ++last_pid_;
                reply(Started{spawn.kind, pid});
                if (spawn.kind == Ravure) recast_started_ = next_progress_ = now;
                if (spawn.kind != Preview) return;
                next_frame_ = now + first_frame_delay;
                preview_address_ = *std::next(std::ranges::find(spawn.args, "-i"));
            },
            [&](const KillPid& kill) {
                for (const auto& [kind, pid] : alive_)
                    if (pid == kill.pid) {
                        reply(Exited{kind, pid, 5s, {}, 9});
                        alive_.erase(kind);
                        break;
                    }
            },
            [&](const StopGroup&) {
                for (const auto& [kind, pid] : std::exchange(alive_, {})) reply(Exited{kind, pid, 5s, {}, 9});
                reply(GroupStopped{});
            },
            [&](const ScanHls&) { reply(HlsScanned{scan(), wall()}); },
            [&](const ProbeCamera& probe) {
                inbox_.push_back(onvif_error ? core::CameraEvent{RequestFailed{probe.generation, *onvif_error}}
                                             : Probed{probe.generation, has_profile});
            },
            [&](const FetchStreamUris& fetch) { inbox_.emplace_back(StreamUris{fetch.generation, main_uri, sub_uri}); },
            [&](const SyncCameraTime& sync) {
                if (!time_sync_error) onvif_error.reset();
                inbox_.push_back(time_sync_error ? core::CameraEvent{TimeSyncFailed{sync.generation, *time_sync_error}}
                                                 : TimeSynced{sync.generation, "NTP", "", "noon"});
            },
            [](const auto&) {},
        };
        std::visit(world, command);
    }

    std::deque<core::CameraEvent> inbox_;
    std::map<core::TimerKind, PendingTimer> timers_;
    std::map<core::StreamProcessKind, std::uint32_t> alive_;
    core::Generation token_ = 0;
    std::uint32_t last_pid_ = 100;
    Instant next_frame_;
    Instant recast_started_;
    Instant next_progress_;
    std::string preview_address_;
};

}  // namespace mavlix::test
