#include "core/update/release.h"

#include "base/json.h"
#include "base/text.h"
#include "core/station_config.h"
#include "core/update/semantic_version.h"

#include <algorithm>

namespace mavlix::core {

FeedAnswer newer_release(std::string_view manifest, std::string_view running_version) {
    const auto running = SemanticVersion::parse(running_version);
    if (!running) return FeedFailure{fmt::format("bad version {}: {}", running_version, running.error())};

    const auto fields = parse_json(manifest);
    if (!fields) return FeedFailure{fmt::format("bad manifest: {}", fields.error())};
    Release release{json_field_text(*fields, "version"), json_field_text(*fields, "url"),
                    json_field_text(*fields, "signature")};

    const auto offered = SemanticVersion::parse(release.version);
    if (!offered) return FeedFailure{fmt::format("bad manifest: \"version\" is {}", offered.error())};
    if (*offered <= *running) return NoUpdate{};
    if (!is_trusted_address(release.url)) return FeedFailure{"bad manifest: \"url\" is not an https address"};
    if (release.signature.empty()) return FeedFailure{"bad manifest: it has no \"signature\""};
    return release;
}

namespace {

// Enough for a release and two mends of it in a day; a feed that offers more is not to be trusted with restarts.
constexpr std::size_t most_installs_a_day = 3;
constexpr auto a_day = std::chrono::hours{24};

}  // namespace

Result<> check_signed_version(std::optional<std::string_view> signed_version, std::string_view offered,
                              std::string_view running_version) {
    if (!signed_version) return fail("the signature carries no version, and the manifest offers {}", offered);
    if (*signed_version != offered)
        return fail("the signature is for version {}, and the manifest offers {}", *signed_version, offered);
    const auto signed_as = SemanticVersion::parse(*signed_version);
    const auto running = SemanticVersion::parse(running_version);
    if (!signed_as || !running || *signed_as <= *running)
        return fail("the signed version {} is not newer than {}", *signed_version, running_version);
    return {};
}

std::optional<std::string> hold_back(const InstallHistory& history, std::string_view version, WallTime now) {
    if (std::ranges::find(history.refused, version) != history.refused.end())
        return fmt::format("Update {} did not come up after its install; it is not installed again", version);
    if (history.follows_install)
        return fmt::format("Update {} waits for the next start: this one already follows an install", version);
    if (recent_installs(history.installs, now).size() >= most_installs_a_day)
        return fmt::format("Update {} waits: {} updates were installed in the last 24 hours", version,
                           most_installs_a_day);
    return std::nullopt;
}

std::vector<WallTime> recent_installs(std::vector<WallTime> installs, WallTime now) {
    // One in the future means the clock was set back; it counts until the clock has caught up a day.
    std::erase_if(installs, [now](WallTime at) { return now - at >= a_day; });
    return installs;
}

std::string expand_feed_url(std::string_view feed, std::string_view target, std::string_view arch,
                            std::string_view running_version) {
    auto url = replace_all(feed, "{{target}}", target);
    url = replace_all(url, "{{arch}}", arch);
    return replace_all(url, "{{current_version}}", running_version);
}

}  // namespace mavlix::core
