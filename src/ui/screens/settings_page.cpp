/*
 * Lets the operator choose the stream protocol, the preview decoding and the YouTube privacy, and
 * lists some facts about the club and the app below. A pick goes out as a message, and `present`
 * selects whatever the snapshot then holds, so the snapshot has the last word on what is shown.
 */
#include "base/text.h"
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

// Both panels use the same label width, which lines their values up in one column.
QLayout* settings_row(std::string_view label, Slot value) { return labelled_row(220, label, value); }

/// The stored privacy may be written in any case.
std::string_view privacy_entry(const link::TextPairs& entries, std::string_view stored) {
    // The answer is the list's own spelling, so a stored "unlisted" gives "Unlisted". It is a view
    // into `entries`, which must outlive it; when nothing matches, it is empty.
    for (const auto& [entry, name] : entries)
        if (equals_ignoring_case(entry, stored)) return entry;
    return {};
}

class SettingsPage final : public Screen {
public:
    explicit SettingsPage(const Outbox& send)
        : protocol_{with_width(200, new PickList{"stream-protocol", {}, send.edit<ProtocolPicked>()})},
          preview_mode_{with_width(200, new PickList{"preview-mode", {}, send.edit<PreviewModePicked>()})},
          privacy_{with_width(200, new PickList{"youtube-privacy", {}, send.edit<PrivacyPicked>()})} {
        auto* choices = column(
            14, {settings_row("Stream protocol", protocol_), settings_row("Preview decoding", preview_mode_),
                 paragraph("Changes apply when the streams are refreshed.", theme::fine),
                 settings_row("YouTube privacy", privacy_), paragraph("Used for the next live stream.", theme::fine)});
        auto* facts =
            column(10, {settings_row("Club", club_), settings_row("Encoder", encoder_),
                        settings_row("Notifications", notifications_), settings_row("App version", version_)});
        // `Fits` leaves out the scrolling area, so the content has to stay within the window's
        // smallest height.
        setLayout(page("Settings", {}, {panel(16, choices), panel(16, facts)}, 18, PageLength::Fits));
    }

    void present(const App& app) override {
        const auto& snapshot = app.snapshot;
        // This list has a name because it is used twice: to look up the stored value and to fill
        // the control. The view that the lookup returns points into it.
        const link::TextPairs privacies{{"Public", "Public"}, {"Unlisted", "Unlisted"}, {"Private", "Private"}};
        // The protocol and the preview mode are handed over as stored, without the matching of
        // case that the privacy gets.
        protocol_->present({{"TCP", "TCP"}, {"UDP", "UDP"}}, snapshot.protocol);
        preview_mode_->present({{"keyframe", "keyframe"}, {"full", "full"}}, snapshot.preview_mode);
        privacy_->present(privacies, privacy_entry(privacies, snapshot.privacy));
        club_->set_text(snapshot.club);
        encoder_->set_text(snapshot.encoder);
        notifications_->set_text(snapshot.notifications);
        version_->set_text(snapshot.version);
    }

private:
    Label* club_ = new Label;
    Label* encoder_ = new Label;
    Label* notifications_ = new Label;
    Label* version_ = new Label;
    PickList* protocol_;
    PickList* preview_mode_;
    PickList* privacy_;
};

}  // namespace

Screen* make_settings_page(const Outbox& send) { return new SettingsPage{send}; }

}  // namespace mavlix::ui
