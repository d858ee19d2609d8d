#pragma once

#include "base/json.h"
#include "base/result.h"

// The checks of what the operator enters about the club. Each failure is a sentence for the operator.
namespace mavlix::core {

/// A club form that has passed its check.
struct ClubForm {
    std::string name;
    double latitude;
    double longitude;
};

Result<ClubForm> validate_club_form(std::string_view name, std::string_view latitude, std::string_view longitude);

/// Gives the button's number. `id` is empty for a new court.
Result<int> validate_court(std::string_view id, std::string_view name, std::string_view button, const Json& courts);

/// `id` is empty for a new sponsor.
Result<> validate_sponsor(std::string_view id, std::string_view name, std::string_view court_id, bool has_image,
                          const Json& sponsors);

/// How many courts the plan of a user record covers.
std::optional<std::uint64_t> courts_count(const Json& user);

/// The list without the records of that "_id".
Json remove_by_id(const Json& records, std::string_view id);

}  // namespace mavlix::core
