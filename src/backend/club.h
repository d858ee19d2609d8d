#pragma once

#include "backend/api_client.h"
#include "core/setup/club_forms.h"

// A club, its courts and its sponsors at the backend. A call with an id that is not safe in a path fails unsent.
// Each `save_` creates the record when its id is empty, and changes it otherwise.
namespace mavlix::backend {

/// A picture that the operator chose.
struct ImageUpload {
    std::string file_name;
    std::string bytes;
};

struct ClubUpload {
    std::string id;
    std::string owner_email;
    core::ClubForm form;
    std::string address;
    std::optional<ImageUpload> image;
};

struct CourtUpload {
    std::string id;
    std::string club_id;
    std::string name;
    int button;
};

struct SponsorUpload {
    std::string id;
    std::string club_id;
    std::string name;
    std::string court_id;
    std::optional<ImageUpload> image;
};

/// Gives the club's id, which for a new club is whatever the backend said.
Task<Result<std::string>> save_club(const ApiClient& api, ClubUpload club);
Task<Result<Json>> save_court(const ApiClient& api, CourtUpload court);
Task<Result<Json>> save_sponsor(const ApiClient& api, SponsorUpload sponsor);

Task<Result<Json>> delete_court(const ApiClient& api, std::string_view id);
Task<Result<Json>> delete_sponsor(const ApiClient& api, std::string_view id);

Task<Result<Json>> fetch_club(const ApiClient& api, std::string_view club_id);
Task<Result<Json>> fetch_courts(const ApiClient& api, std::string_view club_id);
Task<Result<Json>> fetch_sponsors(const ApiClient& api, std::string_view club_id);

/// None when no image was uploaded.
using ImageDownload = Result<std::optional<std::string>>;

Task<ImageDownload> fetch_club_image(const ApiClient& api, std::string_view club_id);
Task<ImageDownload> fetch_sponsor_image(const ApiClient& api, std::string_view sponsor_id);

}  // namespace mavlix::backend
