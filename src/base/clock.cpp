/*
 * Reads the clocks, shifts wall times into the machine's zone, and turns times into text and back.
 * The formatters all end in `format_time`, which prints the fields of a `LocalTime` as they stand;
 * the zone must therefore be applied before it, by `to_local`, or left out on purpose for UTC.
 */
#include "base/clock.h"

#include "base/text.h"

#include <fmt/chrono.h>
#include <re2/re2.h>

#include <array>
#include <ctime>

namespace mavlix {
namespace {

using std::chrono::floor;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr const char* iso_pattern = "%Y-%m-%dT%H:%M:%S";

// Does not check the date: 30 February comes back as a value whose `ok()` is false.
std::chrono::year_month_day date_of(int year, int month, int day) { return std::chrono::year{year} / month / day; }

}  // namespace

Instant monotonic_now() { return MonotonicClock::now(); }

WallTime wall_now() { return floor<Duration>(std::chrono::system_clock::now()); }

double seconds_since(Instant start) { return to_seconds(monotonic_now() - start); }

// Reads the local calendar fields as if they were UTC and subtracts the real UTC. At 23:30 UTC in
// a zone one hour ahead, the fields say 00:30 on the next day, and the difference is 3600 s. The
// date must take part, or crossing midnight would give a wrong offset.
seconds utc_offset(WallTime time) {
    const auto utc = floor<seconds>(time);
    const std::tm local = fmt::localtime(static_cast<std::time_t>(utc.time_since_epoch().count()));
    const std::chrono::sys_days day{date_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec} - utc;
}

LocalTime to_local(WallTime time) { return LocalTime{time.time_since_epoch() + utc_offset(time)}; }

std::string format_time(LocalTime time, const char* pattern) {
    // `gmtime` because the time is already shifted; `localtime` would add the zone twice.
    const std::tm fields = fmt::gmtime(static_cast<std::time_t>(floor<seconds>(time).time_since_epoch().count()));
    std::array<char, 128> text{};
    // Text that does not fit in the buffer makes `strftime` return 0, which gives an empty string.
    return {text.data(), std::strftime(text.data(), text.size(), pattern, &fields)};
}

std::string format_time_with_ms(LocalTime time, const char* pattern) {
    // Rounding down keeps the remainder within 0 to 999 before 1970 too: -1 ms is second -1 plus
    // 999 ms.
    return fmt::format("{}.{:03}", format_time(time, pattern), (time - floor<seconds>(time)).count());
}

std::string iso_timestamp(WallTime time) {
    return format_time_with_ms(LocalTime{time.time_since_epoch()}, iso_pattern) + 'Z';
}

std::string local_timestamp(WallTime time) { return format_time(to_local(time), iso_pattern); }

std::optional<WallTime> parse_iso_timestamp(std::string_view text) {
    static const RE2 pattern{
        R"((\d{4})-(\d\d)-(\d\d)[Tt ](\d\d):(\d\d):(\d\d)(?:\.(\d+))?(?:[Zz]|([+-])(\d\d):?(\d\d)))"};
    int year{}, month{}, day{}, hour{}, minute{}, second{};
    std::string fraction, sign, zone_hours, zone_minutes;
    if (!RE2::FullMatch(text, pattern, &year, &month, &day, &hour, &minute, &second, &fraction, &sign, &zone_hours,
                        &zone_minutes))
        return std::nullopt;

    const auto date = date_of(year, month, day);
    // Second 60 admits a leap second, which the sum below carries into the next minute.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;

    const auto number = [](std::string_view digits) { return parse_integer<int>(digits).value_or(0); };
    // Pads or cuts to milliseconds: "5" becomes "500", "123456" becomes "123", and no fraction
    // becomes "000".
    fraction.resize(3, '0');
    // The sign covers hours and minutes alike. "-03:30" is -210 minutes, and subtracting it turns
    // 10:00 into 13:30 UTC. After "Z" the groups are empty and count as 0.
    const auto offset = (hours{number(zone_hours)} + minutes{number(zone_minutes)}) * (sign == "-" ? -1 : 1);
    return std::chrono::sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + Duration{number(fraction)} -
           offset;
}

}  // namespace mavlix
