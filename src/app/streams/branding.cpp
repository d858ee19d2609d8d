/*
 * Turns the stored club and the port mappings into the clip configuration: which button belongs to
 * which court, and which logo, sponsor pictures and microphone volume go with each port. Pictures
 * are looked up on disk and not fetched. One that is missing or does not start like a PNG or JPEG
 * is passed over without an error, so a bad picture costs a clip its branding and not the
 * configuration.
 */
#include "app/streams/branding.h"

#include "core/microphone/mic_settings.h"
#include "core/record_id.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/paths.h"

namespace mavlix::app {
namespace {

namespace fs = std::filesystem;

std::string text_of(const Json& record, std::string_view key) { return json_value_text(json_field(record, key)); }

std::optional<fs::path> cached_image_path(const fs::path& folder, std::string_view id) {
    // The id becomes a file name, so one that is not a valid record id gets no path at all.
    if (!core::is_valid_record_id(id)) return std::nullopt;
    return folder / fmt::format("{}.png", id);
}

std::optional<fs::path> icon_in(const std::optional<fs::path>& folder) {
    if (!folder) return std::nullopt;
    return *folder / "icon.png";
}

// No folder of the source tree, fixed at build time: on a club's machine that path means nothing, and on Windows any
// user may create it and so put a picture into every court's stream. A copy in the build folder finds the icon beside
// it.
std::optional<fs::path> find_logo(const fs::path& user_data_dir, std::string_view club_id) {
    // The first usable picture wins: the club's own, then the folder named by the environment,
    // then the program's assets. A damaged club logo therefore falls back to the icon.
    for (const auto& candidate : {club_logo_path(user_data_dir, club_id), icon_in(host::env("MAVLIX_ASSETS")),
                                  icon_in(host::paths::assets_dir())})
        if (candidate && is_image_file(*candidate)) return candidate;
    return std::nullopt;
}

std::vector<fs::path> sponsor_images(const fs::path& user_data_dir, const Json& sponsors, std::string_view court_id) {
    std::vector<fs::path> images;
    for (const auto& sponsor : json_array_or_empty(sponsors)) {
        if (text_of(sponsor, "courtId") != court_id) continue;
        const auto image = sponsor_image_path(user_data_dir, text_of(sponsor, "_id"));
        if (image && is_image_file(*image)) images.push_back(*image);
    }
    return images;
}

std::vector<core::CourtButton> collect_court_buttons(const Json& courts) {
    std::vector<core::CourtButton> buttons;
    for (const auto& court : json_array_or_empty(courts)) {
        core::CourtButton entry{text_of(court, "button"), text_of(court, "_id")};
        // Half a pair could not lead from a button to a court, so such a court is left out.
        if (!entry.button.empty() && !entry.court_id.empty()) buttons.push_back(std::move(entry));
    }
    return buttons;
}

}  // namespace

bool is_image_file(const fs::path& path) {
    constexpr std::size_t smallest_png = 34;
    constexpr std::size_t smallest_jpeg = 5;
    const auto head = host::read_file(path, smallest_png).value_or("");
    // The signature takes 8 bytes and the length of the first chunk 4, so the chunk's type stands
    // at offset 12. A PNG cut off after 20 bytes has the right signature but fails on its size.
    if (head.starts_with("\x89PNG\r\n\x1A\n")) return head.size() >= smallest_png && head.substr(12, 4) == "IHDR";
    return head.size() >= smallest_jpeg && head.starts_with("\xFF\xD8\xFF");
}

std::optional<fs::path> club_logo_path(const fs::path& user_data_dir, std::string_view id) {
    return cached_image_path(user_data_dir / "clubs", id);
}

std::optional<fs::path> sponsor_image_path(const fs::path& user_data_dir, std::string_view id) {
    return cached_image_path(user_data_dir / "sponsors", id);
}

core::ClipConfig resolve_court_branding(const fs::path& user_data_dir, const StoredClub& club,
                                        std::span<const core::PortMapping> mappings, core::VideoEncoderChoice encoder) {
    core::ClipConfig config{.buttons = collect_court_buttons(club.courts), .encoder = std::move(encoder)};
    // Looked up once, then copied into the extras of each port that has a court.
    const auto logo = find_logo(user_data_dir, club.id.value_or(""));
    for (const auto& [port, mapping] : mappings) {
        const auto court_id = text_of(mapping, "courtId");
        if (court_id.empty()) continue;
        config.mappings.push_back({court_id, text_of(mapping, "courtName"), text_of(mapping, "courtButtonNum"), port});
        // The assignment yields the stored entry itself, so the volume set below lands in config.
        // For a port listed twice the later extras replace the earlier, while config.mappings
        // keeps both.
        auto& extras = config.extras[port] = {sponsor_images(user_data_dir, club.sponsors, court_id), logo};
        if (const auto microphone = core::MicSettings::from_json(mapping)) extras.mic_volume = microphone->gain;
    }
    return config;
}

}  // namespace mavlix::app
