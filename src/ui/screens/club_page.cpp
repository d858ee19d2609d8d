/*
 * Shows the club's name, address and logo for editing, with address suggestions below the input.
 * Input leaves as messages and comes back through the app's club edit, while suggestions and the
 * busy state are read from the snapshot. Picking a suggestion sends only its place id; the address
 * and coordinates arrive later by way of the app.
 */
#include "ui/controls/figures.h"
#include "ui/screens/page_parts.h"

#include <fmt/core.h>

namespace mavlix::ui {
namespace {

Label* field_name(std::string_view text) { return new Label{text, theme::caption, theme::muted}; }

/// The addresses that the service found for what has been typed.
class SuggestionList final : public Surface {
public:
    explicit SuggestionList(Outbox send) : Surface{theme::panel_box()}, send_{std::move(send)} {
        setLayout(padded(4, column(0, {})));
    }

    void present(const link::TextPairs& suggestions) {
        // Kept because the buttons look up their place id when pressed, long after this call has
        // returned.
        suggestions_ = suggestions;
        // The buttons outlast a change of suggestions, so each one remembers an index and not an
        // id. When a new list arrives, button 1 gets the new second text and sends the new second
        // id.
        keep_widgets(buttons_, suggestions.size(), [this](std::size_t index) {
            const auto pick = [this, index] { send_(AddressSuggestionPicked{suggestions_[index].first}); };
            auto* button = new Button{{}, pick, theme::suggestion_button};
            layout()->addWidget(button);
            return button;
        });
        // Walks buttons and suggestions in step, which relies on there being a button for each
        // suggestion by now.
        for (auto button = buttons_.begin(); const auto& [place_id, text] : suggestions) (*button++)->set_label(text);
    }

private:
    Outbox send_;
    link::TextPairs suggestions_;
    std::vector<Button*> buttons_;
};

class ClubPage final : public Screen {
public:
    explicit ClubPage(const Outbox& send)
        : name_{new TextInput{"club-name", "Club name", send.edit<ClubNameEdited>()}},
          address_{new TextInput{"club-address", "Enter a location", send.edit<ClubAddressEdited>()}},
          suggestions_{new SuggestionList{send}},
          save_{new Button{{}, send.press(ClubSavePressed{}), theme::primary_button}} {
        auto* choose = new Button{"Choose image", send.press(ClubLogoChoosePressed{})};
        auto* form =
            column(10, {field_name("Club name"), name_, field_name("Address"),
                        column(4, {address_, suggestions_, coordinates_, no_search_}), field_name("Club picture/logo"),
                        row(12, {logo_, choose, spacer}), row(0, {save_, spacer})});
        setLayout(page("Club", {}, {panel(16, row(0, {with_width(560, group(form)), spacer}))}));
    }

    void present(const App& app) override {
        const auto& club = app.club_edit;
        const auto& snapshot = app.snapshot;
        name_->present(club.name);
        address_->present(club.address);
        // Suggestions may remain in the snapshot after the input was cleared or shortened, so the
        // typed text has to qualify as well.
        const bool suggests = !snapshot.address_suggestions.empty() && is_searchable_address(club.address);
        // Hiding a focused button would make Qt move the focus elsewhere. It goes back to the
        // address input first, before the buttons are changed or hidden.
        if (!suggests && suggestions_->isAncestorOf(focusWidget())) address_->setFocus();
        suggestions_->present(snapshot.address_suggestions);
        suggestions_->setVisible(suggests);
        coordinates_->set_text(fmt::format("Latitude: {}, Longitude: {}", club.lat, club.lng));
        // Half a position is of no use, so the line appears only when both values are there.
        coordinates_->setVisible(!club.lat.empty() && !club.lng.empty());
        no_search_->setVisible(!snapshot.places_available);
        // A logo just chosen goes before the saved one, which lets the user see it before saving.
        logo_->present(club.logo ? club.logo : snapshot.club_entry.logo_path);

        const std::string_view idle_label = app.has_club() ? "Update Club" : "Save Club";
        save_->set_label(snapshot.club_busy ? "Saving Club Information..." : idle_label);
        // Disabled while a save is under way, so a second press cannot start another.
        save_->setEnabled(!snapshot.club_busy);
    }

private:
    // These three are made by their initialisers, ahead of the constructor's body, which already
    // places them in the layout.
    Label* coordinates_ = new Label{{}, theme::fine, theme::muted};
    Label* no_search_ = paragraph("Address search needs a Google Maps key, which this build does not have.",
                                  theme::fine, theme::danger);
    LogoView* logo_ = new LogoView{{96, 96}};
    TextInput* name_;
    TextInput* address_;
    SuggestionList* suggestions_;
    Button* save_;
};

}  // namespace

Screen* make_club_page(const Outbox& send) { return new ClubPage{send}; }

}  // namespace mavlix::ui
