/*
 * Sends the operator's clubs, courts and sponsors to the backend and reads the records and their
 * pictures back. Clubs and sponsors travel as multipart forms, which can carry a picture, while
 * courts go as JSON. In each save an empty id leads to a POST to the collection, and any other id
 * to a PATCH of the record's own path. Paths come from `record_path`, whose result the shared
 * helpers take unopened, so a refused id becomes the task's failure before a request is made.
 */
#include "backend/club.h"

#include "backend/record_path.h"
#include "base/decimal.h"

namespace mavlix::backend {
namespace {

constexpr auto clubs = "/clubs/";
constexpr auto courts = "/courts/";
constexpr auto sponsors = "/sponsors/";

net::FormPart text_part(std::string name, std::string text) {
    return {.name = std::move(name), .content = std::move(text)};
}

// Without an image the form gets no "image" part at all, rather than an empty one.
void add_image_part(net::MultipartBody& form, std::optional<ImageUpload> image) {
    if (!image) return;
    // Only the name's ending counts, in either case: "LOGO.PNG" goes as image/png, and a name with
    // another ending or none as image/jpeg. This has to come before the next line, which moves the
    // name away.
    const auto* type = to_lower(image->file_name).ends_with(".png") ? "image/png" : "image/jpeg";
    form.push_back({"image", std::move(image->bytes), std::move(image->file_name), type});
}

/// Posts a new record's form to its collection, or patches the record with it.
Task<Result<Json>> save_form(const ApiClient& api, std::string_view collection, std::string_view id,
                             std::string_view noun, net::MultipartBody form) {
    // For a club the label reads "Could not create the club" or "Could not update the club". It
    // also heads the message when the id is refused below.
    const auto label = fmt::format("Could not {} the {}", id.empty() ? "create" : "update", noun);
    if (id.empty()) co_return co_await api.send_multipart("POST", collection, label, std::move(form));
    const auto path = record_path(collection, id);
    if (!path) co_return fail("{}: {}", label, path.error());
    co_return co_await api.send_multipart("PATCH", *path, label, std::move(form));
}

// The path and the label are held by value because `delete_court` and `delete_sponsor` return this
// task without awaiting it: their own locals are gone by the time it runs on. Only `api` is a
// reference and must outlive the task.
Task<Result<Json>> delete_record(const ApiClient& api, Result<std::string> path, std::string label) {
    if (!path) co_return fail("{}: {}", label, path.error());
    co_return co_await api.send_delete(*path, label);
}

// Takes the path by value for the same reason as `delete_record`. A refused id is reported here
// without a label in front.
Task<Result<Json>> fetch_record(const ApiClient& api, Result<std::string> path, AnswerSize answer) {
    if (!path) co_return fail(path.error());
    co_return co_await api.get_result(*path, answer);
}

Task<ImageDownload> fetch_image(const ApiClient& api, Result<std::string> path) {
    if (!path) co_return fail(path.error());
    co_return co_await api.get_bytes(*path);
}

}  // namespace

Task<Result<std::string>> save_club(const ApiClient& api, ClubUpload club) {
    // Both coordinates go under the same name, so their order alone tells them apart: longitude
    // first, then latitude.
    net::MultipartBody form{text_part("name", club.form.name), text_part("address", club.address),
                            text_part("location", plain_decimal(club.form.longitude)),
                            text_part("location", plain_decimal(club.form.latitude)),
                            text_part("package_tier", "basic")};
    // The owner is named only when the club is created; an update leaves the email out.
    if (club.id.empty()) form.insert(form.begin(), text_part("user_email", club.owner_email));
    add_image_part(form, std::move(club.image));

    const auto answer = co_await save_form(api, clubs, club.id, "club", std::move(form));
    if (!answer) co_return fail(answer.error());
    // An update gives back the id it was called with and does not look for one in the answer.
    co_return club.id.empty() ? json_field_text(*answer, "insertedId") : club.id;
}

Task<Result<Json>> save_court(const ApiClient& api, CourtUpload court) {
    // The button goes as text, so 3 is sent as "3".
    Json body{{"clubId", court.club_id}, {"name", court.name}, {"button", std::to_string(court.button)}};
    if (court.id.empty()) co_return co_await api.send_json("POST", courts, "Create court", body);

    const auto path = record_path(courts, court.id);
    if (!path) co_return fail("Update court: {}", path.error());
    // An update sends just the name and the button; the court's club is stated only at creation.
    body.erase("clubId");
    co_return co_await api.send_json("PATCH", *path, "Update court", body);
}

Task<Result<Json>> save_sponsor(const ApiClient& api, SponsorUpload sponsor) {
    net::MultipartBody form{text_part("name", sponsor.name), text_part("courtId", sponsor.court_id),
                            text_part("clubId", sponsor.club_id)};
    add_image_part(form, std::move(sponsor.image));
    // Awaited here rather than returned, since `save_form` holds a view of `sponsor.id`, which
    // lives in this coroutine.
    co_return co_await save_form(api, sponsors, sponsor.id, "sponsor", std::move(form));
}

Task<Result<Json>> delete_court(const ApiClient& api, std::string_view id) {
    return delete_record(api, record_path(courts, id), "Delete court");
}

Task<Result<Json>> delete_sponsor(const ApiClient& api, std::string_view id) {
    return delete_record(api, record_path(sponsors, id), "Oops! Could not remove sponsor!");
}

Task<Result<Json>> fetch_club(const ApiClient& api, std::string_view club_id) {
    return fetch_record(api, record_path(clubs, club_id), AnswerSize::Record);
}

// The id is the club's, not a court's: club "c1" gives "/courts/club/c1", and the answer is asked
// for as a list.
Task<Result<Json>> fetch_courts(const ApiClient& api, std::string_view club_id) {
    return fetch_record(api, record_path("/courts/club/", club_id), AnswerSize::List);
}

Task<Result<Json>> fetch_sponsors(const ApiClient& api, std::string_view club_id) {
    return fetch_record(api, record_path("/sponsors/club/", club_id), AnswerSize::List);
}

Task<ImageDownload> fetch_club_image(const ApiClient& api, std::string_view club_id) {
    return fetch_image(api, record_path("/clubs/download-club-image/", club_id));
}

Task<ImageDownload> fetch_sponsor_image(const ApiClient& api, std::string_view sponsor_id) {
    return fetch_image(api, record_path("/sponsors/download-sponsor-image/", sponsor_id));
}

}  // namespace mavlix::backend
