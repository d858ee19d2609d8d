/*
 * Edits the club's details and looks up its address while the operator types. Each edit schedules
 * an AddressSearchDue that comes back through handle, and only the one from the latest edit leads
 * to a search.
 */
#include "base/text.h"
#include "ui/model/handlers.h"

#include <fmt/core.h>

#include <utility>

namespace mavlix::ui {
namespace {

// Every search is billed, so wait for a pause in the typing.
constexpr auto address_search_delay = 350ms;

Effect edit_address(App& app, const std::string& text) {
    app.club_edit.address = text;
    // Counted before the early return, so that shortening the text also cancels a search still
    // waiting.
    ++app.address_edit_count;
    if (!app.snapshot.places_available || !is_searchable_address(text)) return {};
    return SendLater{address_search_delay, AddressSearchDue{app.address_edit_count}};
}

void search_address(App& app, std::uint64_t edit_count, Instant now) {
    // If edits 7 and 8 come within the delay, the message for 7 finds the count at 8 and is
    // dropped.
    if (edit_count != app.address_edit_count) return;
    // Made at the first search and reused by later ones; picking a suggestion takes it away, so
    // the next search starts another.
    if (app.places_session.empty())
        app.places_session = fmt::format("{:x}{:x}", now.time_since_epoch().count(), edit_count);
    app.send_command(link::SearchAddress{std::string{trim(app.club_edit.address)}, app.places_session});
}

}  // namespace

Effect handle(App& app, const ClubMessage& message, Instant now) {
    auto& club = app.club_edit;
    return dispatch(
        message,  //
        [&](const ClubNameEdited& edit) { club.name = edit.text; },
        [&](const ClubAddressEdited& edit) { return edit_address(app, edit.text); },
        [&](AddressSearchDue due) { search_address(app, due.edit_count, now); },
        [&](const AddressSuggestionPicked& pick) {
            app.send_command(link::PickAddress{pick.place_id, std::exchange(app.places_session, {})});
        },
        [](ClubLogoChoosePressed) {
            return PickImage{[](std::string path) { return ClubLogoPicked{std::move(path)}; }};
        },
        [&](const ClubLogoPicked& pick) { club.logo = pick.path; },
        [&](ClubSavePressed) {
            app.send_command(link::SaveClub{club.name, club.address, club.lat, club.lng, club.logo});
        });
}

}  // namespace mavlix::ui
