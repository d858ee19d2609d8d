#include "core/stream/picture_times.h"

#include <cstdint>

namespace mavlix::core {
namespace {

constexpr std::size_t packet_size = 188;
constexpr std::uint8_t sync_byte = 0x47;
constexpr std::int64_t ticks_per_second = 90'000;
constexpr std::int64_t stamp_period = std::int64_t{1} << 33;

std::uint8_t byte(std::string_view data, std::size_t at) { return static_cast<std::uint8_t>(data[at]); }

/// A 33-bit time of a PES header, in five bytes with marker bits between its parts.
std::int64_t stamp(std::string_view data) {
    return (std::int64_t{byte(data, 0) & 0x0Eu} << 29) | (std::int64_t{byte(data, 1)} << 22) |
           (std::int64_t{byte(data, 2) & 0xFEu} << 14) | (std::int64_t{byte(data, 3)} << 7) | (byte(data, 4) >> 1);
}

/// The decoding time of a picture whose PES packet begins `payload`; none for sound or anything else.
std::optional<std::int64_t> picture_time(std::string_view payload) {
    constexpr std::size_t header = 9, stamp_size = 5;
    if (payload.size() < header + stamp_size || !payload.starts_with(std::string_view{"\0\0\1", 3})) return {};
    const bool video = (byte(payload, 3) & 0xF0u) == 0xE0u;
    const auto stamps = byte(payload, 7) >> 6;  // 2: presentation time, 3: decoding time after it
    if (!video || stamps < 2) return {};
    if (stamps == 3 && payload.size() >= header + 2 * stamp_size) return stamp(payload.substr(header + stamp_size));
    return stamp(payload.substr(header));
}

}  // namespace

std::optional<OpeningPictures> opening_pictures(std::string_view head, bool whole) {
    std::optional<std::uint16_t> video_pid;
    std::optional<std::int64_t> first;
    OpeningPictures opening;
    for (std::size_t at = 0; at + packet_size <= head.size(); at += packet_size) {
        const auto packet = head.substr(at, packet_size);
        const bool starts_unit = (byte(packet, 1) & 0x40u) != 0;
        const auto pid = static_cast<std::uint16_t>(((byte(packet, 1) & 0x1Fu) << 8) | byte(packet, 2));
        const auto adaptation = (byte(packet, 3) >> 4) & 0x3u;  // 1: payload only, 2: none, 3: adaptation first
        if (byte(packet, 0) != sync_byte) return std::nullopt;
        if (!starts_unit || adaptation == 2 || (video_pid && pid != *video_pid)) continue;
        const std::size_t payload_at = adaptation == 3 ? 5 + std::size_t{byte(packet, 4)} : 4;
        if (payload_at >= packet_size) continue;
        const auto time = picture_time(packet.substr(payload_at));
        if (!time) continue;
        if (!first) {
            video_pid = pid;
            first = time;
            continue;
        }
        const auto ticks = (*time - *first + stamp_period) % stamp_period;
        const Duration after{ticks * 1000 / ticks_per_second};
        // A time that went back before the first reads as nearly the whole period.
        if (ticks > stamp_period / 2 || (!opening.later.empty() && after < opening.later.back())) return std::nullopt;
        opening.later.push_back(after);
        if (opening.later.size() == OpeningPictures::told) return opening;
    }
    return first && whole ? std::optional{std::move(opening)} : std::nullopt;
}

}  // namespace mavlix::core
