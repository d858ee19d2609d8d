#include "base/redact.h"

#include <re2/re2.h>

namespace mavlix::redact {
namespace {

/// Matches bytes, not characters, so that a secret that is not UTF-8 is hidden like any other.
class Rewrite {
public:
    Rewrite(const char* pattern, const char* replacement) : pattern_{pattern, RE2::Latin1}, replacement_{replacement} {}

    std::string operator()(std::string_view text) const {
        std::string rewritten{text};
        RE2::GlobalReplace(&rewritten, pattern_, replacement_);
        return rewritten;
    }

private:
    RE2 pattern_;
    const char* replacement_;
};

}  // namespace

std::string redact_rtsp_credentials(std::string_view text) {
    // The login runs to the last '@' before the path. Without a ':' all of it may be the secret.
    static const Rewrite lone_name{R"((?i)\b(rtsps?://)[^/\s:]+@([^/\s@]*(?:[/\s]|$)))", R"(\1[REDACTED]:****@\2)"};
    static const Rewrite password{R"((?i)\b(rtsps?://[^/\s:]*):[^/\s]*@)", R"(\1:****@)"};
    return password(lone_name(text));
}

std::string redact_rtmp_urls(std::string_view text) {
    static const Rewrite path{R"((?i)\b(rtmps?://[^\s/]+)/\S+)", R"(\1/[REDACTED_INGEST_PATH])"};
    return path(text);
}

std::string redact_video_ids(std::string_view text) {
    static const Rewrite video_id{R"((?i)\bhttps://www\.youtube\.com/watch\?v=[A-Za-z0-9_-]+)",
                                  "https://www.youtube.com/watch?v=[REDACTED_VIDEO_ID]"};
    return video_id(text);
}

std::string redact_line(std::string_view text) {
    // An apostrophe may be part of a token, but at its end it is the quote that ffmpeg puts around an address.
    static const Rewrite token{R"((?i)([?&]token=)[^\s&#"]*[^\s&#"':])", R"(\1[REDACTED])"};
    return token(redact_video_ids(redact_rtmp_urls(redact_rtsp_credentials(text))));
}

}  // namespace mavlix::redact
