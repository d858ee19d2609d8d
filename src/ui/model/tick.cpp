/*
 * Brings the app in line with the latest snapshot of the service on each tick, and loads the
 * editors from it. A tick swaps the snapshot first and then compares it with the previous one, so
 * the steps after the swap all see the new state. What is typed lives apart from the snapshot and
 * is replaced only by a reload or an address pick.
 */
#include "ui/model/handlers.h"

#include <algorithm>
#include <utility>

namespace mavlix::ui {
namespace {

// An editor is reloaded only when its source changes, so that typing survives the ticks in between.
void reload_changed_editors(App& app, const link::Snapshot& seen) {
    // Courts and sponsors are reloaded only while their tab is open, as selecting a tab loads its
    // editor anyway. The club entry is followed on every tab.
    const auto& fresh = app.snapshot;
    if (app.tab == Tab::Courts && (fresh.courts != seen.courts || fresh.court_buttons != seen.court_buttons))
        reload_editor(app, Tab::Courts);
    if (app.tab == Tab::Sponsors && fresh.sponsors != seen.sponsors) reload_editor(app, Tab::Sponsors);
    if (fresh.club_entry != seen.club_entry) reload_editor(app, Tab::Club);
}

void apply_address_pick(App& app) {
    const auto& pick = app.snapshot.address_pick;
    if (!pick) {
        app.applied_pick_seq = 0;  // after a sign-out the service counts from 1 again
    } else if (pick->seq > app.applied_pick_seq) {
        // With 2 applied, a pick numbered 3 is copied once. Later ticks still see 3 in the
        // snapshot but leave alone what has been typed since.
        app.applied_pick_seq = pick->seq;
        app.club_edit.address = pick->address;
        app.club_edit.lat = pick->lat;
        app.club_edit.lng = pick->lng;
    }
}

void lead_to_club_editor(App& app) {
    if (!app.snapshot.signed_in || app.offers(app.tab)) return;
    app.tab = Tab::Club;
    reload_editor(app, Tab::Club);
}

// Goes by hostname, so a row that already has the same one keeps its typed port and credentials,
// and repeated ticks add no duplicates.
void append_discovered_cameras(App& app) {
    for (const auto& camera : app.snapshot.discovered)
        if (std::ranges::count(app.camera_edits, camera.hostname, &link::CameraEntry::hostname) == 0)
            app.camera_edits.push_back(camera);
}

}  // namespace

void ui_tick(App& app, Instant now) {
    app.link.ui_state.expire_toasts(now);
    reload_changed_editors(app, std::exchange(app.snapshot, app.link.ui_state.snapshot()));
    // Follows the reload, which would otherwise overwrite a pick that came with the same snapshot.
    apply_address_pick(app);
    lead_to_club_editor(app);
    append_discovered_cameras(app);
    if (app.shows_previews()) app.preview_images.refresh(app.link.previews.copy(), app.redraws);
}

void reload_editor(App& app, Tab tab) {
    const auto& snapshot = app.snapshot;
    switch (tab) {
    case Tab::Club: app.club_edit = club_edit_from(snapshot.club_entry); break;
    case Tab::Courts: app.court_rows = court_rows_from(snapshot); break;
    case Tab::Sponsors:
        app.sponsor_rows = sponsor_rows_from(snapshot);
        // The new rows may stand in another order, so image picks begun on the old ones must not
        // land.
        ++app.sponsor_rows_revision;
        break;
    case Tab::Cameras:
        app.camera_edits = snapshot.cameras;
        // The saved list has just replaced the edits, and with them the discovered cameras that
        // were not saved.
        append_discovered_cameras(app);
        break;
    case Tab::StreamMaps: app.mapping_edits = snapshot.mappings; break;
    case Tab::Streams:
    case Tab::Settings: break;
    }
}

}  // namespace mavlix::ui
