/*
 * Looks up addresses at the places service: a search puts suggestions into the UI state, and a
 * pick turns one of them into an address with coordinates. Both pass on the command's session, and
 * both do nothing when no places service is configured.
 */
#include "app/commands/handlers.h"
#include "backend/places.h"

namespace mavlix::app::commands {
namespace {

backend::PlacesClient places_client(const core::StationConfig& config) {
    return {config.places_url, config.places_key};
}

// Empty when the id is not among the present suggestions, for instance because a newer search has
// replaced them.
std::string suggestion_text(const link::UiState& ui, std::string_view place_id) {
    for (const auto& [id, text] : ui.snapshot().address_suggestions)
        if (id == place_id) return text;
    return "";
}

}  // namespace

Task<> handle(const CommandContext& context, const link::SearchAddress& command) {
    if (!context.config.has_places()) co_return;
    auto suggestions = co_await places_client(context.config).search(command.text, command.session);
    // No toast: there is a search for every few keys that the operator types.
    if (!suggestions) co_return context.log.warn("[Club] {}", suggestions.error());
    context.ui.set_address_suggestions(std::move(*suggestions));
}

Task<> handle(const CommandContext& context, const link::PickAddress& command) {
    if (!context.config.has_places()) co_return;
    const auto found = co_await places_client(context.config).look_up(command.place_id, command.session);
    // A look-up that failed shows its own error. One that worked but found no place names the
    // suggestion instead.
    if (!found) co_return context.show_error(found.error());
    if (const auto& place = *found)
        context.ui.set_address_pick(place->address, place->latitude, place->longitude);
    else
        context.show_error(
            fmt::format("No details available for input: '{}'", suggestion_text(context.ui, command.place_id)));
}

}  // namespace mavlix::app::commands
