/*
 * Carries out the window's commands to save the club and to save or delete its courts and
 * sponsors. Input is checked against the stored records first, then the backend is asked, and only
 * once it has agreed are the stored copies refreshed and published to the window. A step that
 * fails tells the operator why and ends the command.
 */
#include "backend/club.h"

#include "app/account/club_cache.h"
#include "app/commands/handlers.h"
#include "core/record_id.h"
#include "core/setup/text_limits.h"
#include "host/files.h"

namespace mavlix::app::commands {
namespace {

constexpr auto no_club_text = "Please ensure Club details has been saved.";

using OptionalImage = std::optional<backend::ImageUpload>;

// The upload holds it in memory whole. A logo is a few hundred kilobytes; a photograph straight from a camera, a few
// MB.
constexpr std::size_t max_image_bytes = 16 << 20;

// Reads the disk and may take long, so read_image runs it through blocking.
Result<OptionalImage> read_image_file(const std::filesystem::path& path) {
    // A pipe or a device would never end.
    std::error_code error;
    // An error is set when the path could not be examined; for a directory, say, it is not, and
    // the fixed text is used.
    if (!std::filesystem::is_regular_file(path, error)) return fail(error ? error.message() : "not a regular file");
    // Read one byte past the bound, since the file may grow meanwhile.
    auto bytes = host::read_file(path, max_image_bytes + 1);
    if (!bytes) return fail(bytes.error().message());
    // The bound is 16 << 20 = 16,777,216 bytes, and a file of exactly that size passes. A longer
    // one arrives cut to 16,777,217 bytes, which is enough to refuse it without reading the rest.
    if (bytes->size() > max_image_bytes) return fail("it is larger than {} MiB", max_image_bytes >> 20);
    return backend::ImageUpload{path.filename().string(), std::move(*bytes)};
}

Task<Result<OptionalImage>> read_image(const std::optional<std::string>& path) {
    // No path is a success without a picture, not an error: the save goes ahead with none
    // attached.
    if (!path) co_return std::nullopt;
    auto image = co_await blocking([&] { return read_image_file(*path); });
    if (!image) co_return fail("Could not read the image: {}", image.error());
    co_return image;
}

/// Gives the club's id.
Task<Result<std::string>> upload_club(const CommandContext& context, backend::ClubUpload club) {
    auto id = co_await backend::save_club(*context.api, std::move(club));
    if (!id) context.log.error("saveClubForm error: {}", id.error());
    // Failures and usable ids go back as they are. An unusable id is written to the log only, and
    // the operator gets a general text, since the id would otherwise be stored and used for file
    // paths.
    if (!id || core::is_valid_record_id(*id)) co_return id;
    context.log.error("[Club] the server returned an unusable id {}", debug_quoted(*id));
    co_return fail("Oops! Could not save club details!");
}

/// "court Centre", or "the new court".
std::string record_of(std::string_view kind, const Json& stored) {
    if (stored.is_null()) return fmt::format("the new {}", kind);
    return core::record_name(kind, json_field_text(stored, "name"));
}

/// Checks a record's name unless the stored record holds it already: a name stored before its limit, or by the
/// backend, comes back unchanged with every save of the record, and must not block it.
Result<> check_changed_name(std::string_view name, const core::TextLimit& limit, const Json& stored,
                            std::string_view kind) {
    // With a limit of, say, 50, a stored name of 80 characters passes as long as it comes back
    // unchanged; change one letter and it is measured like any other.
    if (!stored.is_null() && json_string(json_field(stored, "name")) == name) return {};
    return core::check_length(name, limit, record_of(kind, stored));
}

/// The stored record of that "_id", or null.
Json stored_record(const Json& records, std::string_view id) {
    for (const auto& record : json_array_or_empty(records))
        if (!id.empty() && json_string(json_field(record, "_id")) == id) return record;
    return nullptr;
}

// What can be checked on the station comes first, the cheap tests before the reading of the
// picture, so that a refused form never reaches the backend.
Task<> save_club(const CommandContext& context, const link::SaveClub& command) {
    using namespace core::text_limits;
    // Taken before the save, so that the texts are compared with what was stored until now. As
    // with check_changed_name, only a name or address that has changed is measured.
    const auto stored = context.settings.club_details();
    for (const auto& [text, key, limit] :
         {std::tuple{&command.name, "name", club_name}, {&command.address, "address", club_address}})
        if (json_string(json_field(stored, key)) != *text &&
            context.refuses(core::check_length(*text, limit, "the club")))
            co_return;
    const auto form = core::validate_club_form(command.name, command.lat, command.lng);
    if (!form) co_return context.show_error(form.error());
    if (!context.api) co_return context.show_error("This build has no API key, so it cannot save the club.");
    auto image = co_await read_image(command.image_path);
    if (!image) co_return context.show_error(image.error());

    // Without a stored club the id is sent empty, and the backend founds a new club. It is kept
    // for the comparison after the save.
    const auto earlier_id = context.settings.club_id();
    const auto id = co_await upload_club(context, {.id = earlier_id.value_or(""),
                                                   .owner_email = json_field_text(context.settings.user(), "email"),
                                                   .form = *form,
                                                   .address = command.address,
                                                   .image = std::move(*image)});
    if (!id) co_return context.show_error(id.error());

    // This record is stored only if the backend's own cannot be fetched. The location has the
    // longitude first: latitude 51.5 and longitude -0.1 become [-0.1, 51.5].
    co_await refresh_club(context.backend(), {{"_id", *id},
                                              {"name", form->name},
                                              {"address", command.address},
                                              {"location", {form->longitude, form->latitude}}});
    context.log.info("Saved club {}", *id);
    // True for a first save as well, since an absent id differs from any id. Saving the same club
    // again leaves the notifier alone.
    if (*id != earlier_id) co_await context.reconfigure_notifier();
    co_await context.publish_club_data();
    context.show_success("Successfully saved club details");
}

/// Once the backend has taken a change, its list is the truth, not what the operator typed.
Task<> finish_change(const CommandContext& context, Task<> refresh, std::string confirmation) {
    // The refresh must be over before the lists are published. It reports no failure, so the
    // confirmation appears even if the fresh list could not be fetched: the change itself was
    // accepted.
    co_await std::move(refresh);
    co_await context.publish_club_data();
    context.show_success(std::move(confirmation));
}

/// The club's id once the backend has deleted one of its records; none when it has not, and the operator was told why.
Task<std::optional<std::string>> delete_at_backend(const CommandContext& context,
                                                   decltype(&backend::delete_court) remove, std::string id) {
    auto club_id = context.club_at_backend();
    if (!club_id) {
        context.show_error(no_club_text);
        co_return std::nullopt;
    }
    // Either delete_court or delete_sponsor is called here, so the two must keep the same
    // signature.
    const auto deleted = co_await remove(*context.api, id);
    if (!deleted) {
        context.show_error(deleted.error());
        co_return std::nullopt;
    }
    co_return club_id;
}

}  // namespace

Task<> handle(const CommandContext& context, const link::SaveClub& command) {
    // Held out here so that it covers each early return within save_club.
    const auto busy = context.ui.hold_club_busy();
    co_await save_club(context, command);
}

Task<> handle(const CommandContext& context, const link::SaveCourt& command) {
    const auto club_id = context.club_at_backend();
    if (!club_id) co_return context.show_error(no_club_text);
    const auto courts = context.settings.get(store::keys::courts_list);
    const auto stored = stored_record(courts, command.id);
    // Only a new court adds to the list. When the list is full, one more is refused, but a stored
    // court can still be changed.
    if (stored.is_null() &&
        context.refuses(check_count(json_array_or_empty(courts).size() + 1, link::list_bounds::courts, "courts")))
        co_return;
    if (context.refuses(check_changed_name(command.name, core::text_limits::court_name, stored, "court"))) co_return;
    // Gives back the button to save, checked against the other courts in the stored list.
    const auto button = core::validate_court(command.id, command.name, command.button, courts);
    if (!button) co_return context.show_error(button.error());

    const auto saved =
        co_await backend::save_court(*context.api, {command.id, *club_id, std::string{trim(command.name)}, *button});
    if (!saved) co_return context.show_error(saved.error());
    co_await finish_change(context, refresh_courts(context.backend(), *club_id), "Court saved");
}

Task<> handle(const CommandContext& context, const link::DeleteCourt& command) {
    const auto club_id = co_await delete_at_backend(context, backend::delete_court, command.id);
    if (!club_id) co_return;

    // Listed, a court would keep its button number taken even if the refresh fails; a sponsor holds nothing back.
    const auto key = store::keys::courts_list;
    // Done only after the backend has deleted the court. If the refresh works, its list replaces
    // this one; if not, this shortened list is what gets published.
    std::ignore = context.settings.set(key, core::remove_by_id(context.settings.get(key), command.id));
    co_await finish_change(context, refresh_courts(context.backend(), *club_id), "Court removed");
}

Task<> handle(const CommandContext& context, const link::SaveSponsor& command) {
    const auto club_id = context.club_at_backend();
    if (!club_id) co_return context.show_error("Save your club details before adding sponsors.");
    const auto sponsors = context.settings.get(store::keys::sponsors_list);
    const auto stored = stored_record(sponsors, command.id);
    if (stored.is_null() &&
        context.refuses(check_count(json_array_or_empty(sponsors).size() + 1, link::list_bounds::sponsors, "sponsors")))
        co_return;
    if (context.refuses(check_changed_name(command.name, core::text_limits::sponsor_name, stored, "sponsor")))
        co_return;
    // Is told whether a picture comes along, but not what is in it. The file is read only after
    // this check has passed.
    const auto valid =
        core::validate_sponsor(command.id, command.name, command.court_id, command.image_path.has_value(), sponsors);
    if (!valid) co_return context.show_error(valid.error());
    auto image = co_await read_image(command.image_path);
    if (!image) co_return context.show_error(image.error());

    const auto saved = co_await backend::save_sponsor(
        *context.api, {command.id, *club_id, std::string{trim(command.name)}, command.court_id, std::move(*image)});
    if (!saved) co_return context.show_error(saved.error());
    // The refresh fetches the pictures one after another, the one just uploaded included, so the
    // confirmation waits for all of them.
    co_await finish_change(context, refresh_sponsors(context.backend(), *club_id), "Sponsor saved");
}

Task<> handle(const CommandContext& context, const link::DeleteSponsor& command) {
    const auto club_id = co_await delete_at_backend(context, backend::delete_sponsor, command.id);
    if (!club_id) co_return;
    // Unlike a court, a deleted sponsor stays in the stored list until a refresh succeeds.
    co_await finish_change(context, refresh_sponsors(context.backend(), *club_id), "Sponsor removed");
}

}  // namespace mavlix::app::commands
