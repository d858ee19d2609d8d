/*
 * Carries out the commands that concern the station itself: clips, stream settings, cameras,
 * mappings, discovery and the question about the install location. A command that changes a
 * setting is checked first, then stored, then shown in the window, and last the operator hears
 * whether the save failed. Shared settings pass through `change_setting`, which also pushes them
 * to the backend when there is a club. Saved mappings and a refresh stop the live streams before
 * the camera streams restart.
 */
#include "app/account/settings_sync.h"
#include "app/commands/handlers.h"
#include "app/commands/stored_view.h"
#include "app/dashboard/notifier.h"
#include "app/live/stream_control.h"
#include "app/streams/streams.h"
#include "app/update/install_location.h"
#include "base/text.h"
#include "core/setup/camera_forms.h"
#include "core/setup/text_limits.h"
#include "onvif/discovery.h"

namespace mavlix::app::commands {
namespace {

/// Stores the value first, so that it holds whether or not the backend takes it.
Task<> change_setting(const CommandContext& context, SharedSetting setting, Json value) {
    // One stamp goes with the value both to the store and to the backend, so that the two copies
    // can be matched by it. The result of storing is ignored here, because the callers report a
    // failed save afterwards through `confirm_saved` or `show_success`.
    core::StampedSetting copy{std::move(value), iso_timestamp(wall_now())};
    std::ignore = context.settings.set_normalized(setting.store_key, copy.value, copy.stamp);
    if (const auto club_id = context.club_at_backend())
        co_await push_setting(context.backend(), *club_id, setting, std::move(copy));
}

/// A text that the operator picks from a few, shared with the backend, and shown in the window.
struct TextSetting {
    SharedSetting setting;
    core::TextLimit limit;
    std::string_view logged_as;
    void (link::UiState::*show)(std::string);
};

// The length check comes before anything is stored, logged or shown, so a refused text leaves the
// old setting in place. `text` is copied into the store's value, as the log and the window still
// need it; only the last use may move it.
Task<> change_text_setting(const CommandContext& context, TextSetting text_setting, std::string text) {
    if (context.refuses(core::check_length(text, text_setting.limit))) co_return;
    co_await change_setting(context, text_setting.setting, text);
    context.log.info("[Settings] {} set to {}", text_setting.logged_as, escape_controls(text));
    (context.ui.*text_setting.show)(std::move(text));
    // Silent when the save worked: the changed setting in the window is the only sign of success.
    context.confirm_saved();
}

// Whoever answers on the network names the host.
constexpr std::size_t longest_logged_host = 100;

// Runs on after the command that spawned it has ended, so it keeps a logger of its own and must
// not take the `CommandContext`. The `ui` is still borrowed and has to outlive the search.
Task<> discover_task(Logger log, link::UiState& ui) {
    std::vector<link::CameraEntry> entries;
    if (const auto found = co_await onvif::discover()) {
        for (const auto& [host, port] : *found) {
            log.info(" ONVIF discovery found camera at {}", peer_text(host, longest_logged_host));
            // A camera found without a port gets an empty text rather than a guessed number; port
            // 80 becomes "80".
            entries.push_back({.hostname = host, .port = port ? std::to_string(*port) : ""});
        }
    } else {
        log.error("ONVIF discovery failed: {}", found.error());
    }
    // Reached after a failure too, with an empty list, so that the search begun by
    // `start_discovering` gets its result either way.
    ui.set_discovered(std::move(entries));
}

/// Checks the texts that the entry changes: one that the stored camera of that host holds already passes, however long,
/// as the window sends back every camera with each save.
Result<> check_changed_lengths(const link::CameraEntry& camera, const Json& stored_cameras) {
    using namespace core::text_limits;
    const auto records = json_array_or_empty(stored_cameras);
    // Cameras are told apart by hostname alone. An entry whose hostname was edited matches no
    // record, counts as a new camera and has all its texts checked.
    const auto stored = std::ranges::find_if(
        records, [&](const Json& record) { return core::camera_text(record, "hostname") == camera.hostname; });
    const auto record =
        stored == records.end() ? std::string{"a new camera"} : core::record_name("camera", camera.hostname);
    for (const auto& [key, text, limit] : {std::tuple{"hostname", &camera.hostname, camera_host},
                                           {"port", &camera.port, camera_port},
                                           {"username", &camera.username, camera_username},
                                           {"password", &camera.password, camera_password}}) {
        // If the stored password is over the limit and comes back unchanged, it is skipped here;
        // once the operator edits it, the new text has to fit. Without this, one old record would
        // block every later save.
        if (stored != records.end() && core::camera_text(*stored, key) == *text) continue;
        if (auto checked = core::check_length(*text, limit, record); !checked) return checked;
    }
    return {};
}

// The keys have to match those that `check_changed_lengths` reads from the stored records, or
// unchanged texts would no longer be recognised.
Json stored_form(const link::CameraEntry& camera) {
    return {{"hostname", camera.hostname},
            {"port", camera.port},
            {"username", camera.username},
            {"password", camera.password}};
}

/// A list that came cut at its bound is counted as one longer.
template <class T, std::size_t Bound>
Result<> check_length_of(const link::BoundedList<T, Bound>& list, std::string_view what) {
    // With a bound of 50, a full list of 50 passes, while one cut down to 50 with `too_long` set
    // counts as 51 and is refused.
    return check_count(list.items.size() + (list.too_long ? 1 : 0), Bound, what);
}

}  // namespace

Task<> handle(const CommandContext& context, const link::SaveClip& command) {
    // Both readings are taken before the send, so that a wait there does not shift the clip. `now`
    // gives the time of the press, and `at` marks the place in the live footage.
    const auto [at, now] = moment_now();
    co_await context.runtime.send(runtime::ClipForPort{command.port,
                                                       {.time = local_timestamp(now),
                                                        .press = now,
                                                        .by = core::Requester::Operator,
                                                        .footage = core::footage::Live{at}}});
}

Task<> handle(const CommandContext& context, const link::SetProtocol& command) {
    co_await change_text_setting(context,
                                 {shared_settings::protocol, core::text_limits::stream_protocol, "stream protocol",
                                  &link::UiState::set_protocol},
                                 command.protocol);
}

Task<> handle(const CommandContext& context, const link::SetPrivacy& command) {
    co_await change_text_setting(
        context,
        {shared_settings::privacy, core::text_limits::youtube_privacy, "YouTube privacy", &link::UiState::set_privacy},
        command.privacy);
}

Task<> handle(const CommandContext& context, const link::SetPreviewMode& command) {
    if (context.refuses(core::check_length(command.mode, core::text_limits::preview_mode))) co_return;
    // This setting stays on the station: unlike the protocol and the privacy, it is stored without
    // a stamp of ours and is not pushed to the backend.
    std::ignore = context.settings.set(store::keys::preview_mode, command.mode);
    context.ui.set_preview_mode(command.mode);
    context.confirm_saved();
    co_return;
}

Task<> handle(const CommandContext& context, const link::RestartStreams&) {
    context.log.info("[Streams] refreshing every stream");
    // The live streams hear the reason for their stop before the restart begins.
    context.live.broadcast(core::LiveStopReason::RefreshStreams);
    context.ui.show_toast("Refreshing streams…", link::ToastKind::Info);
    co_await context.streams.restart_streams();
}

Task<> handle(const CommandContext& context, const link::Discover&) {
    context.ui.start_discovering();
    // The search gets a strand of its own and is not awaited, so the handler ends at once and
    // other commands need not wait for the network.
    spawn(make_strand(co_await this_strand), "discovery", discover_task(context.log, context.ui));
}

Task<> handle(const CommandContext& context, const link::SaveCameras& command) {
    if (context.refuses(check_length_of(command.cameras, "cameras"))) co_return;
    // Read once, so that the length checks, the merge and the comparison of sizes all work from
    // the same list.
    const auto stored = context.settings.get(store::keys::camera_list);
    // Every camera is checked before the first is taken over: one text that is too long refuses
    // the whole save and leaves the stored list untouched.
    for (const auto& camera : command.cameras.items)
        if (context.refuses(check_changed_lengths(camera, stored))) co_return;
    Json::array_t entered;
    for (const auto& camera : command.cameras.items) entered.push_back(stored_form(camera));
    // The bound is applied to the merged list, not just to what was entered. With a bound of 20
    // and 25 cameras stored, a merge to 25 passes and one to 26 is refused; with 19 stored, 20
    // passes and 21 is refused.
    auto cameras = core::merge_cameras_by_hostname(stored, std::move(entered));
    // A list stored longer, before the bound, may still be changed, but not made longer.
    if (cameras.size() > json_array_or_empty(stored).size() &&
        context.refuses(check_count(cameras.size(), link::list_bounds::cameras, "cameras")))
        co_return;

    // Shown once stored, so that the window never shows a list that a crash would lose.
    auto shown = camera_entries(cameras);
    // This gives `cameras` away, which is why `shown` is built before it.
    co_await change_setting(context, shared_settings::cameras, std::move(cameras));
    context.ui.set_cameras(std::move(shown));
    context.show_success("Successfully saved camera configurations!");
}

Task<> handle(const CommandContext& context, const link::SaveMappings& command) {
    if (context.refuses(check_length_of(command.mappings, "mappings"))) co_return;
    // The entered mappings are judged against the courts, cameras and mappings now in the store,
    // so cameras or courts that they refer to have to be saved first. A failure ends the command
    // before anything is stored or any stream is stopped.
    auto mappings =
        core::validate_mappings(command.mappings.items, {.courts = context.settings.get(store::keys::courts_list),
                                                         .cameras = context.settings.get(store::keys::camera_list),
                                                         .mappings = context.settings.camera_mappings()});
    if (!mappings) co_return context.show_error(mappings.error());

    co_await change_setting(context, shared_settings::mappings, std::move(*mappings));
    // The window gets the list as entered, while the store holds the form that validation made of
    // it.
    context.ui.set_mappings(command.mappings.items);
    context.show_success("Successfully saved mappings!");
    context.ui.show_toast("Starting streams for the saved mappings...", link::ToastKind::Success);
    // The new mappings are stored by now. Live streams are stopped with their own reason before
    // the camera streams restart.
    context.live.broadcast(core::LiveStopReason::MappingsSaved);
    co_await context.streams.restart_streams();
}

Task<> handle(const CommandContext& context, const link::WindowInfo& command) {
    context.notifier.machine.note_ui_renderer(context.log, command.backend, command.adapter);
    co_return;
}

Task<> handle(const CommandContext& context, const link::MoveToApplications&) {
    start_move_to_applications(co_await this_strand, context.log);
}

Task<> handle(const CommandContext& context, const link::MoveQuestion& command) {
    // The answer is text from outside this code, so its control characters are escaped to keep it
    // from breaking up the log. Any other alternative of the variant is logged as the question
    // being asked.
    if (const auto* answered = std::get_if<link::Answered>(&command.answer))
        context.log.info("[Install] Answered: {}", escape_controls(answered->text));
    else
        context.log.info("[Install] Asked whether to move to Applications");
    co_return;
}

}  // namespace mavlix::app::commands
