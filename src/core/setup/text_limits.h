#pragma once

#include "base/result.h"

#include <string_view>

// The longest of each free text that the operator sends and the station keeps. Anything kept is in every snapshot
// that the window gets, and comes back at every start, so a text far longer than its use is refused where it comes in.
namespace mavlix::core {

struct TextLimit {
    std::string_view what;  ///< As the sentence "The ... is too long" names it.
    std::size_t characters;
};

namespace text_limits {

// A choice of the window's among a few short words.
inline constexpr TextLimit stream_protocol{"stream protocol", 16};
inline constexpr TextLimit youtube_privacy{"YouTube privacy", 16};
inline constexpr TextLimit preview_mode{"preview mode", 16};

// The longest name that DNS allows, a port with room to spare, and a login far longer than any camera takes, since a
// login that the station cut or refused would lock the operator out of the camera.
inline constexpr TextLimit camera_host{"host name", 253};
inline constexpr TextLimit camera_port{"port", 16};
inline constexpr TextLimit camera_username{"username", 1024};
inline constexpr TextLimit camera_password{"password", 1024};

// What the club calls itself and its courts and sponsors; an address as a search for places writes one.
inline constexpr TextLimit club_name{"name", 200};
inline constexpr TextLimit club_address{"address", 512};
inline constexpr TextLimit court_name{"name", 100};
inline constexpr TextLimit sponsor_name{"name", 200};

}  // namespace text_limits

/// Fails with a sentence for the operator when `text` has more characters than `limit` allows.
Result<> check_length(std::string_view text, const TextLimit& limit);

/// As `check_length`, for a field of a record, which the sentence names, such as "camera 192.168.1.20".
Result<> check_length(std::string_view text, const TextLimit& limit, std::string_view record);

/// How a record is named in a sentence: "camera 192.168.1.20". A name too long to read is cut.
std::string record_name(std::string_view kind, std::string_view name);

}  // namespace mavlix::core
