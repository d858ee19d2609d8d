/*
 * Applies what is done in the court, sponsor, camera and mapping editors to the app's row lists,
 * and turns presses into commands for the service. Each handler first drops a message that names a
 * missing row, so the lambdas below index without a check of their own. Typing and picking change
 * only the local rows until a save is pressed. Courts and sponsors are saved and deleted row by
 * row, while cameras and mappings are sent as whole lists.
 */
#include "ui/model/handlers.h"

namespace mavlix::ui {
namespace {

// Returns a reference into the entry, so an assignment to the result edits the camera in place.
// Pass leaves the switch and shares the final return, which gives every path a value.
std::string& field_of(link::CameraEntry& camera, CameraField field) {
    switch (field) {
    case CameraField::Host: return camera.hostname;
    case CameraField::Port: return camera.port;
    case CameraField::User: return camera.username;
    case CameraField::Pass: break;
    }
    return camera.password;
}

}  // namespace

Effect handle(App& app, const CourtsMessage& message, Instant) {
    auto& rows = app.court_rows;
    if (names_missing_row(message, rows.size())) return {};
    return dispatch(
        message,  //
        [&](CourtAddPressed) { rows.emplace_back(); },
        [&](const CourtNameEdited& edit) { rows[edit.row].name = edit.text; },
        [&](const CourtButtonEdited& edit) { rows[edit.row].button = edit.text; },
        [&](CourtSavePressed press) {
            const auto& row = rows[press.row];
            app.send_command(link::SaveCourt{row.id, row.name, row.button});
        },
        [&](CourtDeletePressed press) {
            // A row without an id is taken out of the list and no command follows, since there is
            // no id to name to the service.
            if (const auto row = take_row(rows, press.row); !row.id.empty())
                app.send_command(link::DeleteCourt{row.id});
        });
}

Effect handle(App& app, const SponsorsMessage& message, Instant) {
    auto& rows = app.sponsor_rows;
    if (names_missing_row(message, rows.size())) return {};
    return dispatch(
        message,  //
        [&](SponsorAddPressed) { rows.emplace_back(); },
        [&](const SponsorNameEdited& edit) { rows[edit.row].name = edit.text; },
        [&](const SponsorCourtPicked& pick) { rows[pick.row].court_id = pick.court_id; },
        [&](SponsorImageChoosePressed press) {
            // The image is picked later, when the rows may have moved, so the answer carries the
            // row and the revision that held when the button was pressed.
            return PickImage{[row = press.row, revision = app.sponsor_rows_revision](std::string path) {
                return SponsorImagePicked{row, revision, std::move(path)};
            }};
        },
        [&](const SponsorImagePicked& pick) {
            // If row 0 is deleted while an image is being picked for row 1, index 1 means another
            // sponsor. The revision has then gone from, say, 4 to 5, and the pick is dropped.
            if (pick.rows_revision == app.sponsor_rows_revision) rows[pick.row].picked_image = pick.path;
        },
        [&](SponsorSavePressed press) {
            const auto& row = rows[press.row];
            app.send_command(link::SaveSponsor{row.id, row.name, row.court_id, row.picked_image});
        },
        [&](SponsorDeletePressed press) {
            // Deleting shifts the rows behind this one, which makes picks under way stale. Adding
            // a row appends it and shifts none, so it leaves the revision alone.
            ++app.sponsor_rows_revision;
            if (const auto row = take_row(rows, press.row); !row.id.empty())
                app.send_command(link::DeleteSponsor{row.id});
        });
}

Effect handle(App& app, const CamerasMessage& message, Instant) {
    auto& rows = app.camera_edits;
    if (names_missing_row(message, rows.size())) return {};
    return dispatch(
        message,  //
        [&](CamerasRefreshPressed) { app.send_command(link::Discover{}); },
        [&](CameraAddPressed) { rows.emplace_back(); },
        [&](const CameraFieldEdited& edit) { field_of(rows[edit.row], edit.field) = edit.text; },
        [&](CamerasSavePressed) {
            if (!app.refuses_partial("cameras")) app.send_command(link::SaveCameras{{rows}});
        });
}

Effect handle(App& app, const MappingsMessage& message, Instant) {
    // Each row is a pair: the court id first, the camera's hostname second. Deleting a row sends
    // nothing by itself; the service learns of it with the next save.
    auto& rows = app.mapping_edits;
    if (names_missing_row(message, rows.size())) return {};
    return dispatch(
        message,  //
        [&](MappingAddPressed) { rows.emplace_back(); }, [&](MappingDeletePressed press) { take_row(rows, press.row); },
        [&](const MappingCourtPicked& pick) { rows[pick.row].first = pick.court_id; },
        [&](const MappingCameraPicked& pick) { rows[pick.row].second = pick.hostname; },
        [&](MappingsSavePressed) {
            if (!app.refuses_partial("mappings")) app.send_command(link::SaveMappings{{rows}});
        });
}

}  // namespace mavlix::ui
