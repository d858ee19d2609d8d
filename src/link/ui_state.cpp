/*
 * Holds the one `Snapshot` that describes what the window shows, and changes it through `edit()`.
 * Setters cut long text and lists before storing them, so that the encoded state stays small.
 * Readers take the mutex and get a copy, or through `changed_since` the encoded state with its
 * change count. On the receiving side, `apply_snapshot` replaces the state with one that arrived,
 * but keeps the toasts raised locally.
 */
#include "link/ui_state.h"

#include "base/decimal.h"
#include "base/text.h"
#include "base/version.h"
#include "link/command.h"
#include "link/wire/messages.h"

#include <fmt/core.h>

#include <algorithm>

namespace mavlix::link {
namespace {

constexpr std::size_t max_toasts = 5;
constexpr std::size_t max_button_log_lines = 20;
// A search or a scan of the network finds no more than this many of any use.
constexpr std::size_t max_found_entries = 128;
constexpr auto error_toast_time = 7s;
constexpr auto toast_time = 3s;

// A time before the clock's epoch becomes 0, as a negative count would turn into a huge unsigned
// number.
std::uint64_t since_epoch_ms(Instant time) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(time.time_since_epoch().count(), 0));
}

// Status and progress can arrive in either order: whichever is first creates the view, and the
// other keeps its default. Use the reference only while the edit it came from lasts.
UpdaterView& shown_updater(Snapshot& state) {
    if (!state.updater) state.updater.emplace();
    return *state.updater;
}

bool is_short(std::string_view text) { return count_characters(text) <= max_text_characters; }

/// A found camera is saved as it is found, so one that is too long to show whole is left out rather than cut.
bool is_short(const CameraEntry& camera) {
    return is_short(camera.hostname) && is_short(camera.port) && is_short(camera.username) && is_short(camera.password);
}

void bound_tile(Tile& tile) {
    tile.court = bounded_text(std::move(tile.court));
    tile.detail = bounded_text(std::move(tile.detail));
}

/// A stored list longer than a command may carry, as from a file older than the bounds, is shown only up to the bound,
/// and named as partial, so that the window saves no part of it for the whole.
template <class List>
void show_bounded(Snapshot& state, List& shown, List list, std::size_t bound, std::string_view name) {
    // The old mark goes first, so that a list that fits again loses it and one that is still too
    // long is not named twice. With a bound of 200, a list of 201 courts shows 200 and adds
    // "courts".
    std::erase(state.partial, name);
    if (list.size() > bound) {
        list.resize(bound);
        state.partial.emplace_back(name);
    }
    shown = std::move(list);
}

// Matches by host name alone. A camera removed here does not return when it leaves `cameras`; only
// another discovery brings it back.
void hide_configured_cameras(Snapshot& state) {
    std::erase_if(state.discovered, [&](const CameraEntry& found) {
        return std::ranges::find(state.cameras, found.hostname, &CameraEntry::hostname) != state.cameras.end();
    });
}

}  // namespace

// The flag stays true for as long as the mark lives, so that every way out of the marked work
// clears it. The `UiState` must outlive the mark.
BusyMark::BusyMark(UiState& ui, bool Snapshot::* flag) : ui_{ui}, flag_{flag} { (*ui_.edit()).*flag_ = true; }

BusyMark::~BusyMark() { (*ui_.edit()).*flag_ = false; }

Snapshot UiState::snapshot() const {
    const std::scoped_lock lock{mutex_};
    return state_;
}

// The count and the encoded state are taken under one lock, so they belong together. The caller
// passes the returned count next time, and nothing is encoded while it still matches.
std::optional<UiState::Change> UiState::changed_since(std::uint64_t changes) const {
    const std::scoped_lock lock{mutex_};
    if (changes == changes_) return std::nullopt;
    return Change{changes_, encode_snapshot(state_)};
}

void UiState::set_startup_info(std::string club) {
    const auto state = edit();
    state->club = bounded_text(std::move(club));
    state->version = app_version();
}

void UiState::set_notifications(std::string text) { edit()->notifications = bounded_text(std::move(text)); }

void UiState::set_auth_message(std::string message) { edit()->auth_message = bounded_text(std::move(message)); }

void UiState::set_address_suggestions(TextPairs places) {
    // The place id goes back in a pick, so a suggestion whose id is too long is left out.
    std::erase_if(places, [](const auto& place) { return !is_short(place.first); });
    // Cut only after the unusable ids are gone, so that they take no places from usable
    // suggestions.
    if (places.size() > max_found_entries) places.resize(max_found_entries);
    for (auto& place : places) place.second = bounded_text(std::move(place.second));
    edit()->address_suggestions = std::move(places);
}

void UiState::set_updater_status(std::string status) {
    shown_updater(*edit()).status = bounded_text(std::move(status));
}

void UiState::set_updater_progress(std::uint8_t percent) { shown_updater(*edit()).progress = percent; }

void UiState::show_toast(std::string text, ToastKind kind) {
    push_toast(std::move(text), kind, monotonic_now(), kind == ToastKind::Error ? error_toast_time : toast_time);
}

// The toast stores its end, not its length: an error pushed at 10000 ms for 7 s lasts until 17000.
// Beyond five toasts, the oldest are dropped from the front.
void UiState::push_toast(std::string text, ToastKind kind, Instant now, Duration duration) {
    const auto state = edit();
    auto& toasts = state->toasts;
    // An error can carry a whole answer of a backend.
    toasts.push_back({bounded_text(std::move(text)), kind, since_epoch_ms(now + duration)});
    if (toasts.size() > max_toasts) toasts.erase(toasts.begin(), toasts.end() - max_toasts);
}

// A toast whose end is exactly `now` goes too.
void UiState::expire_toasts(Instant now) {
    std::erase_if(edit()->toasts, [&](const Toast& toast) { return toast.until_ms <= since_epoch_ms(now); });
}

void UiState::push_button_log(std::string text, bool is_notice) {
    const auto state = edit();
    state->button_log.emplace_front(bounded_text(std::move(text)), is_notice);
    // The newest line is at the front, so shrinking drops the oldest.
    if (state->button_log.size() > max_button_log_lines) state->button_log.resize(max_button_log_lines);
}

// Replaces the whole set: ports not in `tiles` lose their tile, and of two tiles with one port the
// later wins. The map is built before the edit starts, which then needs only a swap.
void UiState::set_tiles(std::vector<Tile> tiles) {
    std::map<CourtPort, Tile> by_port;
    for (auto& tile : tiles) {
        const auto port = tile.port;
        bound_tile(tile);
        by_port[port] = std::move(tile);
    }
    edit()->tiles.swap(by_port);
}

// A port without a tile is passed over, so a late report about a removed stream does not bring its
// tile back.
template <class Change>
void UiState::change_tile(CourtPort port, Change change) {
    const auto state = edit();
    if (const auto tile = state->tiles.find(port); tile != state->tiles.end()) change(tile->second);
}

// Without a `detail` the earlier text stays; an empty one clears it.
void UiState::set_tile_status(CourtPort port, TileStatus status, std::optional<std::string> detail) {
    change_tile(port, [&](Tile& tile) {
        tile.status = status;
        if (detail) tile.detail = bounded_text(std::move(*detail));
    });
}

void UiState::set_tile_last_clip(CourtPort port, WallTime saved) {
    auto time = format_time(to_local(saved), "%d %b, %H:%M:%S");
    // "05 Mar, 14:02:10" becomes "5 Mar, 14:02:10".
    if (time.starts_with('0')) time.erase(0, 1);  // no pattern drops the zero on every system
    change_tile(port, [&](Tile& tile) { tile.last_clip = std::move(time); });
}

// The link is replaced even by nothing, so that ending a broadcast without one clears the old
// link.
void UiState::set_tile_live(CourtPort port, bool live, std::optional<std::string> watch_url) {
    change_tile(port, [&](Tile& tile) {
        tile.live = live;
        tile.watch_url = std::move(watch_url);
    });
}

void UiState::set_tile_scoreboard(CourtPort port, std::optional<ScoreboardTile> scoreboard) {
    if (scoreboard) {
        scoreboard->otp = bounded_text(std::move(scoreboard->otp));
        scoreboard->sport = bounded_text(std::move(scoreboard->sport));
    }
    // The url goes in whole, as a shortened link would no longer lead to the session.
    change_tile(port, [&](Tile& tile) { tile.scoreboard = std::move(scoreboard); });
}

std::string UiState::court_label(CourtPort port) const {
    const std::scoped_lock lock{mutex_};
    const auto tile = state_.tiles.find(port);
    return tile == state_.tiles.end() ? fmt::format("Port {}", port) : tile->second.court;
}

void UiState::apply_cached_club_data(CachedClubData data) {
    const auto state = edit();
    // The name must be copied before the next line moves the entry away.
    state->club = data.club_entry.name;
    state->club_entry = std::move(data.club_entry);
    state->privacy = std::move(data.privacy);
    state->protocol = std::move(data.protocol);
    show_bounded(*state, state->cameras, std::move(data.cameras), list_bounds::cameras, "cameras");
    show_bounded(*state, state->courts, std::move(data.courts), list_bounds::courts, "courts");
    show_bounded(*state, state->mappings, std::move(data.mappings), list_bounds::mappings, "mappings");
    show_bounded(*state, state->court_buttons, std::move(data.court_buttons), list_bounds::courts, "court_buttons");
    show_bounded(*state, state->sponsors, std::move(data.sponsors), list_bounds::sponsors, "sponsors");
    state->preview_mode = std::move(data.preview_mode);
    state->places_available = data.places_available;
    state->court_limit = data.court_limit;
    state->sponsor_limit = data.sponsor_limit;
}

// Ends the search in the same edit that stores its results. Configured cameras are hidden after
// the cut to 128, so fewer may remain.
void UiState::set_discovered(std::vector<CameraEntry> found) {
    const auto state = edit();
    std::erase_if(found, [](const CameraEntry& camera) { return !is_short(camera); });
    if (found.size() > max_found_entries) found.resize(max_found_entries);
    state->discovered = std::move(found);
    state->discovering = false;
    hide_configured_cameras(*state);
}

// A found camera that has now been saved also leaves the discovered list.
void UiState::set_cameras(std::vector<CameraEntry> cameras) {
    const auto state = edit();
    show_bounded(*state, state->cameras, std::move(cameras), list_bounds::cameras, "cameras");
    hide_configured_cameras(*state);
}

void UiState::set_mappings(TextPairs mappings) {
    const auto state = edit();
    show_bounded(*state, state->mappings, std::move(mappings), list_bounds::mappings, "mappings");
}

void UiState::set_address_pick(std::string address, double latitude, double longitude) {
    AddressPick pick{1, std::move(address), plain_decimal(latitude), plain_decimal(longitude)};
    const auto state = edit();
    // The first pick has number 1, and each later one adds 1 to the number before it, so that
    // picking the same address twice still changes the state.
    if (state->address_pick) pick.seq += state->address_pick->seq;
    state->address_pick = std::move(pick);
    state->address_suggestions.clear();
}

void UiState::set_account(std::string email, std::optional<std::string> message) {
    const auto state = edit();
    // An empty email means signed out; it must be tested before the move below. A missing message
    // clears the earlier one.
    state->signed_in = !email.empty();
    state->user_email = std::move(email);
    state->auth_message = bounded_text(std::move(message).value_or(""));
}

void UiState::set_signed_in(std::string club, std::string_view email) {
    const auto state = edit();
    state->signed_in = true;
    state->auth_busy = false;
    state->user_email = trim(email);
    state->club = std::move(club);
}

void UiState::set_sign_in_refused(std::string message) {
    const auto state = edit();
    state->signed_in = false;
    state->auth_busy = false;
    state->auth_message = bounded_text(std::move(message));
}

// Everything returns to its default, toasts and tiles included, except the version and the
// encoder, which do not depend on the account.
void UiState::reset_account_state() {
    const auto state = edit();
    auto old = std::exchange(*state, {});
    state->version = std::move(old.version);
    state->encoder = std::move(old.encoder);
}

void UiState::apply_snapshot(Snapshot received) {
    const auto state = edit();
    // The window's own are those that no snapshot brought: one that the service has let go at its limit stays gone.
    const auto came_before = std::exchange(received_toasts_, received.toasts);
    const auto known = [](const std::vector<Toast>& toasts, const Toast& toast) {
        return std::ranges::find(toasts, toast) != toasts.end();
    };
    // Say A came with the last snapshot, B was raised here, and the new snapshot holds only C. A
    // is in `came_before` and goes; B is in neither list and is appended, giving C, B. Without
    // `came_before`, A would pass for the window's own and stay.
    for (auto& toast : state->toasts)
        if (!known(received_toasts_, toast) && !known(came_before, toast)) received.toasts.push_back(std::move(toast));
    // The service sends the state again without the request soon after, so one not yet acted on
    // must survive that snapshot.
    received.show_requested |= state->show_requested;
    *state = std::move(received);
}

}  // namespace mavlix::link
