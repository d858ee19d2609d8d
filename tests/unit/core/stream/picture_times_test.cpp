/*
 * Builds small transport streams by hand and asks when their second and third pictures are due,
 * counted from the first. The helpers make packets of 188 bytes, which are joined into the head of
 * a file. A flag says whether that head is the whole file, since fewer than three pictures are a
 * final answer only then.
 */
#include "core/stream/picture_times.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace mavlix::core {
namespace {

/// A PES time: four bits of kind, then 33 bits in three parts, each closed by a marker bit.
std::string stamp(std::uint8_t kind, std::int64_t ticks) {
    // The parts hold 3, 15 and 15 bits, highest first. For kind 2 and 3600 ticks the bytes are 21
    // 00 01 1C 21.
    return {static_cast<char>((kind << 4) | ((ticks >> 29) & 0x0E) | 1), static_cast<char>(ticks >> 22),
            static_cast<char>(((ticks >> 14) & 0xFE) | 1), static_cast<char>(ticks >> 7),
            static_cast<char>(((ticks << 1) & 0xFE) | 1)};
}

/// One transport packet that begins a PES packet of `stream_id` on `pid`, with a decoding time if it has one.
std::string pes_start(std::uint16_t pid, std::uint8_t stream_id, std::int64_t pts, std::optional<std::int64_t> dts,
                      bool adaptation = false) {
    // The bit 0x40 marks the start of a PES packet; 0x30 announces an adaptation field before the
    // payload, 0x10 a payload alone.
    std::string packet{'\x47', static_cast<char>(0x40 | (pid >> 8)), static_cast<char>(pid & 0xFF),
                       static_cast<char>(adaptation ? 0x30 : 0x10)};
    // The length 7 counts the flags byte and six clock bytes, so the PES header moves from byte 4
    // to byte 12.
    if (adaptation) packet += std::string{'\x07', '\x10'} + std::string(6, '\0');  // a clock reference
    packet += std::string{'\0', '\0', '\1', static_cast<char>(stream_id), '\0', '\0', '\x80'};
    // With both times the header holds 10 more bytes and the kinds are 3 and 1; with a
    // presentation time alone, 5 bytes and kind 2.
    packet += dts ? std::string{'\xC0', '\x0A'} + stamp(3, pts) + stamp(1, *dts)
                  : std::string{'\x80', '\x05'} + stamp(2, pts);
    packet.resize(188, '\xFF');
    return packet;
}

/// A packet that goes on with a PES packet already begun.
std::string more(std::uint16_t pid) {
    std::string packet{'\x47', static_cast<char>(pid >> 8), static_cast<char>(pid & 0xFF), '\x10'};
    packet.resize(188, '\0');
    return packet;
}

TEST(OpeningPictures, AreWhenTheSecondAndThirdAreDueByTheDecodingTimes) {
    // Times tick at 90 kHz and start over at 2^33.
    constexpr std::int64_t second = 90'000, wraps = std::int64_t{1} << 33;
    const auto picture = [](std::int64_t pts, std::optional<std::int64_t> dts = {}) {
        return pes_start(0x100, 0xE0, pts, dts);
    };
    const auto sound = pes_start(0x101, 0xC0, 5 * second, std::nullopt);
    const struct {
        const char* name;
        std::string head;
        bool whole;
        std::optional<OpeningPictures> opening;
    } cases[]{
        {"presentation times",
         pes_start(0x100, 0xE0, 0, {}, true) + more(0x100) + sound + picture(3600) + picture(7200) + picture(10800),
         false, OpeningPictures{{40ms, 80ms}}},
        {"decoding times over presentation times",
         picture(2 * second, second) + picture(4 * second, 2 * second) + picture(3 * second), false,
         OpeningPictures{{1s, 2s}}},
        {"across the times' wrap", picture(wraps - second) + picture(second) + picture(2 * second), false,
         OpeningPictures{{2s, 3s}}},
        {"a file of two pictures", picture(0) + sound + picture(second / 2) + sound, true, OpeningPictures{{500ms}}},
        {"a file of one picture, beside another stream's", picture(0) + pes_start(0x200, 0xE1, 900, {}) + sound, true,
         OpeningPictures{}},
        {"the beginning of a file of one picture or more", picture(0) + more(0x100), false, {}},
        {"times that go back", picture(second) + picture(0), false, {}},
        {"times that go back at the third", picture(0) + picture(second) + picture(second / 2), false, {}},
        {"sound alone", sound + sound, true, {}},
        {"not a transport stream", std::string(400, 'x'), true, {}},
        {"cut short inside a header", picture(0).substr(0, 15), true, {}},
    };
    // At 90 kHz, 3600 ticks are 40 ms. In the second case decoding at 1 s, 2 s and 3 s gives 1 s
    // and 2 s, where the presentation times 2, 4 and 3 would run backwards. An empty
    // OpeningPictures means a file known to have one picture, while no value means that nothing
    // can be said.
    for (const auto& [name, head, whole, opening] : cases) EXPECT_EQ(opening_pictures(head, whole), opening) << name;
}

}  // namespace
}  // namespace mavlix::core
