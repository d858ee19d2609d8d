#include "core/update/release.h"

#include "base/json.h"
#include "base/text.h"
#include "core/station_config.h"
#include "core/update/semantic_version.h"

namespace mavlix::core {

Result<std::optional<Release>> newer_release(std::string_view manifest, std::string_view running_version) {
    const auto running = SemanticVersion::parse(running_version);
    if (!running) return fail("bad version {}: {}", running_version, running.error());

    const auto fields = parse_json(manifest);
    if (!fields) return fail("bad manifest: {}", fields.error());
    Release release{json_field_text(*fields, "version"), json_field_text(*fields, "url"),
                    json_field_text(*fields, "signature")};

    const auto offered = SemanticVersion::parse(release.version);
    if (!offered) return fail("bad manifest: \"version\" is {}", offered.error());
    if (*offered <= *running) return std::nullopt;
    if (!is_trusted_address(release.url)) return fail("bad manifest: \"url\" is not an https address");
    if (release.signature.empty()) return fail("bad manifest: it has no \"signature\"");
    return release;
}

std::string expand_feed_url(std::string_view feed, std::string_view target, std::string_view arch,
                            std::string_view running_version) {
    auto url = replace_all(feed, "{{target}}", target);
    url = replace_all(url, "{{arch}}", arch);
    return replace_all(url, "{{current_version}}", running_version);
}

}  // namespace mavlix::core
