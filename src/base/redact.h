#pragma once

#include <string>
#include <string_view>

namespace mavlix::redact {

/// Hides the passwords of RTSP and RTSPS addresses; the user name stays.
std::string redact_rtsp_credentials(std::string_view text);

/// Hides the paths of RTMP and RTMPS addresses, which hold the stream key.
std::string redact_rtmp_urls(std::string_view text);

/// Hides the ids in YouTube watch addresses, which are all that guards an unlisted broadcast.
std::string redact_video_ids(std::string_view text);

/// All of the above, and the value of any "token" query item.
std::string redact_line(std::string_view text);

}  // namespace mavlix::redact
