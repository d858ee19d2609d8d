/*
 * Checks the operator's entries for the club, its courts and its sponsors, and gives the cleaned
 * values or the first failure. Checks of the entry alone come before those against the stored
 * records. For the latter, remove_by_id first takes out the record being edited, so that it cannot
 * clash with itself.
 */
#include "core/setup/club_forms.h"

#include "base/text.h"

#include <algorithm>
#include <cmath>

namespace mavlix::core {
namespace {

constexpr int first_button = 1;
constexpr int last_button = 99;
constexpr int max_sponsors_per_court = 3;

// Infinity and NaN count as no coordinate, just like text that is not a number.
std::optional<double> parse_coordinate(std::string_view text) {
    const auto number = parse_double(trim(text));
    return number && std::isfinite(*number) ? number : std::nullopt;
}

}  // namespace

Result<ClubForm> validate_club_form(std::string_view name, std::string_view latitude, std::string_view longitude) {
    if (trim(name).empty()) return fail("Enter a club name before saving.");
    const auto north = parse_coordinate(latitude);
    const auto east = parse_coordinate(longitude);
    if (!north || !east)
        return fail("Pick your address from the dropdown suggestions so the club location can be saved.");
    return ClubForm{std::string{trim(name)}, *north, *east};
}

Result<int> validate_court(std::string_view id, std::string_view name, std::string_view button, const Json& courts) {
    if (trim(name).empty()) return fail("Name of the court cannot be missing.");
    if (trim(button).empty()) return fail("Button number cannot be empty.");
    const auto number = parse_integer<int>(trim(button));
    if (!number || *number < first_button || *number > last_button)
        return fail("Button number must be a whole number between {} and {}.", first_button, last_button);

    // Both sides are compared as text, since a stored button may be a number or a string: 7 and "
    // 7 " both clash with an entered 7.
    for (const auto& other : remove_by_id(courts, id))
        if (trim(json_value_text(json_field(other, "button"))) == std::to_string(*number))
            return fail("Button number is already used by \"{}\".", json_field_text(other, "name"));
    return *number;
}

Result<> validate_sponsor(std::string_view id, std::string_view name, std::string_view court_id, bool has_image,
                          const Json& sponsors) {
    if (trim(name).empty()) return fail("Name of the sponsor cannot be missing.");
    if (court_id.empty()) return fail("Court must be selected.");
    // Only a new sponsor must bring an image; an edit may come without one.
    if (id.empty() && !has_image) return fail("A sponsor image is required.");

    // On a court with three sponsors, editing one leaves two others and passes, while a fourth
    // finds three and fails.
    const auto others = remove_by_id(sponsors, id);
    const auto on_this_court = [&](const Json& other) { return json_field_text(other, "courtId") == court_id; };
    if (std::count_if(others.begin(), others.end(), on_this_court) >= max_sponsors_per_court)
        return fail("This court already has {} sponsors mapped.", max_sponsors_per_court);
    return {};
}

// The count may be stored as a number or as a text: 4 and " 4 " both give 4. A text that is no
// whole number gives none.
std::optional<std::uint64_t> courts_count(const Json& user) {
    const auto& courts = json_field(user, "courts");
    if (const auto text = json_string(courts)) return parse_integer<std::uint64_t>(trim(*text));
    return json_unsigned(courts);
}

// A record whose "_id" is missing or not a string is kept, even for an empty id. For a new record
// the list therefore keeps all of these.
Json remove_by_id(const Json& records, std::string_view id) {
    auto rest = json_array_or_empty(records);
    std::erase_if(rest, [&](const Json& record) { return json_string(json_field(record, "_id")) == id; });
    return rest;
}

}  // namespace mavlix::core
