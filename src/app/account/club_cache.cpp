#include "app/account/club_cache.h"

#include "app/streams/branding.h"
#include "backend/club.h"
#include "host/files.h"

namespace mavlix::app {
namespace {

/// Where one kind of record's picture comes from, and where it is kept.
struct ImageKind {
    decltype(&backend::fetch_club_image) fetch;
    decltype(&club_logo_path) path;
    bool logs_fetch;  ///< Whether a picture that could not be fetched is logged: the sponsors' are fetched at every
                      ///< refresh.
};

constexpr ImageKind club_logo{backend::fetch_club_image, club_logo_path, true};
constexpr ImageKind sponsor_image{backend::fetch_sponsor_image, sponsor_image_path, false};

/// A picture that cannot be had or kept leaves the earlier one in place.
Task<> cache_image(BackendContext context, ImageKind kind, std::string id) {
    const auto path = kind.path(context.settings.directory(), id);
    if (!path) co_return;
    const auto image = co_await kind.fetch(context.api, id);
    if (!image && kind.logs_fetch) context.log.warn("Could not cache image {}: {}", id, image.error());
    if (image && !*image && kind.logs_fetch) context.log.info("No image uploaded for {}", id);
    if (!image || !*image) co_return;

    // In one step, since a clip may be reading the old picture.
    std::ignore = co_await blocking([&] { return host::write_file_atomically(*path, **image); });
}

}  // namespace

Task<> refresh_club(BackendContext context, Json known) {
    const auto id = json_field_text(known, "_id");
    // A record without the id would make the next save found a second club.
    if (auto fetched = co_await backend::fetch_club(context.api, id); fetched && json_field(*fetched, "_id") == id)
        known = std::move(*fetched);
    std::ignore = context.settings.set(store::keys::club_details, std::move(known));
    co_await cache_image(context, club_logo, id);
}

Task<> refresh_courts(BackendContext context, std::string club_id) {
    auto courts = co_await backend::fetch_courts(context.api, club_id);
    if (courts && courts->is_array()) std::ignore = context.settings.set(store::keys::courts_list, std::move(*courts));
}

Task<> refresh_sponsors(BackendContext context, std::string club_id) {
    auto sponsors = co_await backend::fetch_sponsors(context.api, club_id);
    if (!sponsors || !sponsors->is_array()) co_return;
    // The pictures first: the stored list is what leads the window and the overlays to them.
    for (const auto& sponsor : *sponsors) co_await cache_image(context, sponsor_image, json_field_text(sponsor, "_id"));
    std::ignore = context.settings.set(store::keys::sponsors_list, std::move(*sponsors));
}

Task<> refresh_club_data(BackendContext context, Json club) {
    const auto id = json_field_text(club, "_id");
    co_await refresh_club(context, std::move(club));
    co_await refresh_courts(context, id);
    co_await refresh_sponsors(context, id);
}

}  // namespace mavlix::app
