#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mavlix {

using namespace std::chrono_literals;

using Duration = std::chrono::milliseconds;

/// The clock that every duration is measured on: limits, time-outs, graces, back-offs and retries. Nobody can set
/// it, and it goes on counting while the machine sleeps, so a wait that spans a suspend ends on time.
struct MonotonicClock {
    using duration = Duration;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<MonotonicClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

/// A moment on the monotonic clock: for limits and waits.
using Instant = MonotonicClock::time_point;

/// A moment on the wall clock: for what is stored, shown or sent, and for times of day. That clock may jump either
/// way at any moment, so no duration is measured on it.
using WallTime = std::chrono::sys_time<Duration>;

/// What a clock on the club's wall shows.
using LocalTime = std::chrono::local_time<Duration>;

Instant monotonic_now();
WallTime wall_now();

/// One moment read on both clocks: the monotonic reading to measure from, the wall one to show or send.
struct Moment {
    Instant at;
    WallTime wall;
};

inline Moment moment_now() { return {monotonic_now(), wall_now()}; }

constexpr std::int64_t unix_ms(WallTime time) { return time.time_since_epoch().count(); }
constexpr WallTime from_unix_ms(std::int64_t ms) { return WallTime{Duration{ms}}; }

constexpr double to_seconds(std::chrono::duration<double> duration) { return duration.count(); }
double seconds_since(Instant start);

/// How far the machine's zone is ahead of UTC at that moment, daylight saving included.
std::chrono::seconds utc_offset(WallTime time);

LocalTime to_local(WallTime time);

/// Formats with a `strftime` pattern.
std::string format_time(LocalTime time, const char* pattern);

/// As `format_time`, followed by a point and the milliseconds.
std::string format_time_with_ms(LocalTime time, const char* pattern);

/// UTC as the backend reads it: 2025-03-14T09:26:53.589Z.
std::string iso_timestamp(WallTime time);

/// Local time without fraction or zone: 2025-03-14T09:26:53.
std::string local_timestamp(WallTime time);

/// Reads a date and time with an optional fraction and a zone: "Z", "+01:00" or, as ffmpeg writes it, "+0100".
std::optional<WallTime> parse_iso_timestamp(std::string_view text);

}  // namespace mavlix
