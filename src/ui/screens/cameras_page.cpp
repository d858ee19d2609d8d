/*
 * Shows the camera list as editable rows, with buttons to search, add and save. The widgets keep
 * no state that counts: input goes out as messages, and the page is filled again from the app's
 * camera edits whenever it is presented.
 */
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

// One row of the list. Its messages name the index it was made with, so it stands for a place in
// the list and shows whichever camera is there.
class CameraEditor final : public QWidget {
public:
    CameraEditor(RowIndex index, const Outbox& send) {
        const auto input = [&](CameraField field, std::string_view id, std::string_view placeholder) {
            // The same message type serves all four inputs; the field bound here tells the handler
            // which member to change.
            return new TextInput{row_id("camera", index, id), placeholder, send.edit<CameraFieldEdited>(index, field)};
        };
        host_ = input(CameraField::Host, "host", "Camera address");
        port_ = input(CameraField::Port, "port", "Port");
        user_ = input(CameraField::User, "user", "Username");
        password_ = input(CameraField::Pass, "pass", "Password");
        password_->set_masked(true);
        setLayout(row(10, {{host_, 3}, {port_, 1}, {user_, 2}, {password_, 2}}));
    }

    void present(const link::CameraEntry& camera) {
        host_->present(camera.hostname);
        port_->present(camera.port);
        user_->present(camera.username);
        password_->present(camera.password);
    }

private:
    TextInput* host_;
    TextInput* port_;
    TextInput* user_;
    TextInput* password_;
};

class CamerasPage final : public Screen {
public:
    explicit CamerasPage(const Outbox& send)
        : refresh_{new Button{{}, send.press(CamerasRefreshPressed{})}},
          cameras_{new ListPanel<CameraEditor>{"No cameras yet. Refresh to search the network, or add one manually.",
                                               send}} {
        auto* hint = paragraph(
            "ONVIF discovery can miss a camera; add it manually if it does not appear. Credentials are only needed "
            "for cameras you map to a court.",
            theme::caption);
        // Carries no rows. The handler sends the app's edits, which the inputs have kept up to
        // date.
        auto* save = new Button{"Save", send.press(CamerasSavePressed{}), theme::save_button};
        setLayout(page("Cameras", {refresh_, new Button{"+ Add camera manually", send.press(CameraAddPressed{})}},
                       {hint, cameras_, row(0, {spacer, save})}));
    }

    void present(const App& app) override {
        refresh_->set_label(app.snapshot.discovering ? "Searching…" : "Refresh");
        // Disabled while a search runs, so that further clicks do not ask for another one.
        refresh_->setEnabled(!app.snapshot.discovering);
        // Presents the edits and not the snapshot's cameras, or unsaved typing would vanish from
        // the inputs.
        cameras_->present(app.camera_edits);
    }

private:
    Button* refresh_;
    ListPanel<CameraEditor>* cameras_;
};

}  // namespace

Screen* make_cameras_page(const Outbox& send) { return new CamerasPage{send}; }

}  // namespace mavlix::ui
