/*
 * Makes the title and description of a broadcast, and the support link that closes the
 * description. `broadcast_texts` builds the link first, because its length decides how many bytes
 * are left for the names and the operator's text. The same reference and time go into the link and
 * the result, so that the two can be matched.
 */
#include "core/live/broadcast_texts.h"

#include "core/record_id.h"

#include <fmt/core.h>

namespace mavlix::core {
namespace {

// YouTube takes 5000 bytes.
constexpr std::size_t longest_description = 4500;

std::string support_link(std::string_view site_url, std::string_view reference, std::string_view club_id,
                         std::string_view court_id, std::int64_t at) {
    auto link = fmt::format("{}/support?topic=stream&s={}", site_url, reference);
    // An id that fails the check is left out, and the link is made without it.
    if (is_valid_record_id(club_id)) link += fmt::format("&club={}", club_id);
    if (is_valid_record_id(court_id)) link += fmt::format("&court={}", court_id);
    return fmt::format("{}&at={}", link, at);
}

std::string broadcast_title(std::string_view club, const GoLiveRequest& request) {
    const auto title = fmt::format("{} - {}", club, request.court_name);
    const auto tournament = trim(request.tournament);
    return tournament.empty() ? title : fmt::format("{} - {}", title, tournament);
}

/// Without the angle brackets that YouTube refuses, and within `bytes` without splitting a character.
std::string fitted(std::string text, std::size_t bytes) {
    std::erase_if(text, [](char c) { return c == '<' || c == '>'; });
    if (text.size() <= bytes) return text;
    // `text[bytes]` is the first byte to go. If it lies inside a UTF-8 character, the cut moves
    // back to that character's start: "aé" cut to 2 bytes gives "a".
    const auto continues_character = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    while (bytes > 0 && continues_character(text[bytes])) --bytes;
    return text.substr(0, bytes);
}

std::string opening(std::string_view club, std::string_view court) {
    return fmt::format("Live streaming from {} - {}. Watch the action live!", club, court);
}

/// The names and the operator's text give way, so that the link is never cut.
std::string broadcast_description(const std::string& club_name, const GoLiveRequest& request, std::string_view link) {
    const auto footer =
        fmt::format("\n\nAre you in this stream and want it reviewed or removed? Tell us here: {}", link);
    // The 1 is for the space before the operator's text.
    const auto fixed = opening("", "").size() + 1 + footer.size();
    // Capped, since the unsigned subtraction would wrap around if the fixed parts alone passed the
    // limit.
    const auto budget = longest_description - std::min(fixed, longest_description);

    const auto club = fitted(club_name, budget / 4);
    const auto court = fitted(request.court_name, budget / 4);
    // Gets at least half the budget, and whatever the names leave: of 4000 bytes, names of 20 and
    // 10 leave 3970.
    const auto extra = fitted(request.description, budget - club.size() - court.size());
    return fmt::format("{}{}{}{}", opening(club, court), extra.empty() ? "" : " ", extra, footer);
}

}  // namespace

BroadcastTexts broadcast_texts(const BroadcastingClub& club, const GoLiveRequest& request, std::string_view site_url,
                               std::string reference, WallTime now) {
    const auto at = std::max<std::int64_t>(unix_ms(now) / 1000, 0);
    const auto link = support_link(site_url, reference, club.id, request.court_id, at);
    return {broadcast_title(club.name, request), broadcast_description(club.name, request, link), std::move(reference),
            at};
}

}  // namespace mavlix::core
