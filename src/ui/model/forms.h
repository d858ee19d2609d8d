#pragma once

#include "link/snapshot.h"
#include "ui/pictures/qr_code.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the operator is editing. Nothing here is checked: the service does that, and answers with toasts.
namespace mavlix::ui {

/// The id is empty until the court is saved.
struct CourtRow {
    std::string id;
    std::string name;
    std::string button;
};

/// The id is empty until the sponsor is saved.
struct SponsorRow {
    std::string id;
    std::string name;
    std::string court_id;
    std::optional<std::string> saved_image;
    std::optional<std::string> picked_image;
};

/// The coordinates are never typed: they come from the stored club or from a picked address.
struct ClubEdit {
    std::string name;
    std::string address;
    std::string lat;
    std::string lng;
    std::optional<std::string> logo;
};

inline constexpr std::string_view default_sport = "padel_standard";

/// The choices for a live stream that has not started.
struct GoLiveForm {
    link::CourtPort port = 0;
    std::string court;
    std::string tournament;
    std::string description;
    std::string sport{default_sport};
    std::uint64_t duration_min = 90;
    bool scoreboard = false;
};

/// A scoreboard's link as it was when the dialog opened.
struct QrDialog {
    std::string court;
    std::string url;
    QrCode code;
};

/// In the order of their buttons; courts without a number come last.
std::vector<CourtRow> court_rows_from(const link::Snapshot& snapshot);

std::vector<SponsorRow> sponsor_rows_from(const link::Snapshot& snapshot);

ClubEdit club_edit_from(const link::ClubEntry& club);

/// A whole number from 1 to 99, with any white space around it.
std::optional<std::uint32_t> parse_courts_count(std::string_view text);

/// Whether enough of an address is typed for suggestions to make sense.
bool is_searchable_address(std::string_view address);

}  // namespace mavlix::ui
