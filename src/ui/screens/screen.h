#pragma once

#include "ui/controls/fields.h"
#include "ui/controls/label.h"
#include "ui/controls/layout.h"
#include "ui/model/app.h"

#include <QWidget>

#include <functional>

namespace mavlix::ui {

/// The way from a control to `App::update`.
class Outbox {
public:
    explicit Outbox(std::function<void(const Message&)> deliver) : deliver_{std::move(deliver)} {}

    void operator()(const Message& message) const { deliver_(message); }

    /// A button's callback that sends this message.
    std::function<void()> press(Message message) const {
        return [deliver = deliver_, message = std::move(message)] { deliver(message); };
    }

    /// A field's callback that sends an `Edit` made of `leading` and the new text.
    template <class Edit, class... Leading>
    TextCallback edit(Leading... leading) const {
        return [deliver = deliver_, leading...](std::string text) { deliver(Edit{leading..., std::move(text)}); };
    }

private:
    std::function<void(const Message&)> deliver_;
};

/// A part of the window. Its widgets are made once; `present` then changes only what differs from the app,
/// so focus, caret, scroll position and open menus outlive every tick.
class Screen : public QWidget {
public:
    virtual void present(const App& app) = 0;
};

// What fills the window.
Screen* make_update_screen();
Screen* make_sign_in_screen(const Outbox& send);

// The signed-in frame.
Screen* make_sidebar(const Outbox& send);
Screen* make_streams_page(const Outbox& send);
Screen* make_club_page(const Outbox& send);
Screen* make_courts_page(const Outbox& send);
Screen* make_sponsors_page(const Outbox& send);
Screen* make_cameras_page(const Outbox& send);
Screen* make_stream_maps_page(const Outbox& send);
Screen* make_settings_page(const Outbox& send);

// What lies over it.
Screen* make_go_live_dialog(const Outbox& send);
Screen* make_qr_dialog(const Outbox& send);
Screen* make_toast_column();

}  // namespace mavlix::ui
