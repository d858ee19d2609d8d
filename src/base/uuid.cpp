/*
 * Lays out sixteen bytes, random or led by a clock reading, as UUID text; one helper stamps
 * version and variant over them.
 */
#include "base/uuid.h"

#include "base/crypto.h"
#include "base/encoding.h"

#include <algorithm>

namespace mavlix {
namespace {

constexpr std::size_t uuid_bytes = 16;

std::string uuid_text(std::string bytes, int version) {
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | (version << 4));
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    auto text = hex_encode(bytes);
    // Each offset counts the dashes already inserted, so the order must stay ascending.
    for (const std::size_t dash : {8, 13, 18, 23}) text.insert(dash, "-");
    return text;
}

}  // namespace

std::string random_uuid() { return uuid_text(random_bytes(uuid_bytes), 4); }

std::string time_ordered_uuid(WallTime now) {
    const auto ms = std::max<std::int64_t>(unix_ms(now), 0);
    std::string bytes;
    // Six bytes, highest first, so that text order follows time.
    for (int shift = 40; shift >= 0; shift -= 8) bytes += static_cast<char>(ms >> shift);
    return uuid_text(bytes + random_bytes(uuid_bytes - bytes.size()), 7);
}

}  // namespace mavlix
