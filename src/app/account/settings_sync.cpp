/*
 * Reconciles the shared settings between the store and the backend, one after another. For each,
 * sync_setting fetches the backend's copy, lets core::decide_sync compare it with the stored one,
 * and then either stores the backend's copy or sends the station's through push_setting.
 */
#include "app/account/settings_sync.h"

namespace mavlix::app {
namespace {

// False when the backend's copy could not be fetched or has the wrong shape, or when the push
// failed.
Task<bool> sync_setting(BackendContext context, const std::string& club_id, SharedSetting setting) {
    auto theirs = co_await backend::fetch_setting(context.api, club_id, setting.name);
    if (!theirs) {
        context.log.warn("Error syncing {} from DB: {}", setting.store_key, theirs.error());
        co_return false;
    }
    // Whatever its stamp, a copy that the station cannot read would stop the courts or lose the stored one.
    if (!theirs->value.is_null() && !core::has_shape(theirs->value, setting.shape)) {
        context.log.warn("Error syncing {} from DB: the backend's copy is not {}", setting.store_key,
                         core::shape_name(setting.shape));
        co_return false;
    }
    const auto stamp_key = store::keys::stamp_of(setting.store_key);
    core::StampedSetting ours{context.settings.get(setting.store_key),
                              json_value_text(context.settings.get(stamp_key))};
    const auto step = core::decide_sync(ours, *theirs);
    if (step == core::SyncStep::Nothing) co_return true;

    auto& winner = step == core::SyncStep::Push ? ours : *theirs;
    // A winner whose stamp cannot be parsed is stamped with the present time. On a push that same
    // stamp is both stored here and sent.
    if (!parse_iso_timestamp(winner.stamp)) winner.stamp = iso_timestamp(wall_now());
    // The backend's copy is stored as it came: the mappings' reader normalises them, and writes them back.
    if (step == core::SyncStep::Pull) std::ignore = context.settings.set(setting.store_key, winner.value);
    // Written for a push as well, where the value itself is already in the store.
    std::ignore = context.settings.set(stamp_key, winner.stamp);
    if (step == core::SyncStep::Pull) co_return true;
    co_return co_await push_setting(context, club_id, setting, std::move(winner));
}

}  // namespace

Task<bool> push_setting(BackendContext context, std::string club_id, SharedSetting setting, core::StampedSetting copy) {
    const auto sent = co_await backend::send_setting(context.api, club_id, setting.name, std::move(copy));
    if (!sent) context.log.error("Error syncing {} to DB: {}", setting.store_key, sent.error());
    co_return sent.has_value();
}

Task<> sync_settings(BackendContext context, std::string club_id) {
    using namespace shared_settings;
    // One failure does not end the loop: if privacy fails, cameras and mappings are still synced.
    // The flag only decides whether success is logged.
    bool complete = true;
    for (const auto& setting : {protocol, privacy, cameras, mappings})
        if (!co_await sync_setting(context, club_id, setting)) complete = false;
    if (complete && context.settings.last_save()) context.log.info("syncSettingsFromDB: Sync completed successfully");
}

}  // namespace mavlix::app
