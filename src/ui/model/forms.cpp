/*
 * Builds the editors' rows from a snapshot and judges typed text that must be a court count or a
 * searchable address.
 */
#include "ui/model/forms.h"

#include "base/text.h"

#include <algorithm>
#include <limits>
#include <map>

namespace mavlix::ui {

std::vector<CourtRow> court_rows_from(const link::Snapshot& snapshot) {
    // Sorts a court whose button is not a number behind the rest: buttons 2, none and 1 come out
    // as 1, 2 and none.
    constexpr auto unnumbered = std::numeric_limits<std::uint32_t>::max();
    std::multimap<std::uint32_t, CourtRow> by_number;  // equal keys keep their order
    for (const auto& [id, name] : snapshot.courts) {
        const auto found = std::ranges::find(snapshot.court_buttons, id, &link::TextPairs::value_type::first);
        const auto button = found == snapshot.court_buttons.end() ? "" : found->second;
        by_number.emplace(parse_integer<std::uint32_t>(button).value_or(unnumbered), CourtRow{id, name, button});
    }

    std::vector<CourtRow> rows;
    rows.reserve(by_number.size());
    for (auto& [number, row] : by_number) rows.push_back(std::move(row));
    return rows;
}

std::vector<SponsorRow> sponsor_rows_from(const link::Snapshot& snapshot) {
    std::vector<SponsorRow> rows;
    rows.reserve(snapshot.sponsors.size());
    // Keeps the snapshot's order and leaves picked_image empty, as nothing has been chosen yet.
    for (const auto& sponsor : snapshot.sponsors)
        rows.push_back({sponsor.id, sponsor.name, sponsor.court_id, sponsor.image_path});
    return rows;
}

ClubEdit club_edit_from(const link::ClubEntry& club) { return {club.name, club.address, club.lat, club.lng}; }

std::optional<std::uint32_t> parse_courts_count(std::string_view text) {
    const auto count = parse_integer<std::uint32_t>(trim(text));
    // An empty optional compares less than 1, so text that is not a number fails here too, like 0
    // and 100.
    return count >= 1U && count <= 99U ? count : std::nullopt;
}

// White space at the ends does not count: two letters between spaces are still too short.
bool is_searchable_address(std::string_view address) { return count_characters(trim(address)) >= 3; }

}  // namespace mavlix::ui
