/*
 * Builds the modal form that sets up a live stream for one court. The choices are not kept here:
 * each control sends a message, and `present` writes the values of `App::go_live_form` back into
 * the controls. The sport can be picked only while the scoreboard overlay is on; otherwise a fixed
 * text takes the list's place.
 */
#include "base/text.h"
#include "ui/screens/page_parts.h"

#include <fmt/core.h>

namespace mavlix::ui {
namespace {

constexpr int label_width = 140;

link::TextPairs sports() {
    // The first entry also supplies the text of `fixed_sport_`, so the default sport has to stay
    // at the front.
    return {{std::string{default_sport}, "Standard Padel"},
            {"padel_americano", "Americano Padel"},
            {"pickleball", "Pickleball"},
            {"tennis", "Tennis"},
            {"soccer", "Soccer"}};
}

link::TextPairs durations() {
    link::TextPairs options;
    for (const int minutes : {30, 60, 90, 120, 240, 360, 480, 600, 720})
        options.emplace_back(std::to_string(minutes), fmt::format("{} minutes", minutes));
    return options;
}

class GoLiveDialog final : public Screen {
public:
    // The duration list answers with the id of the picked entry, which `durations` writes as
    // decimal digits. The parsed result is dereferenced without a test, so each id offered there
    // must read as an unsigned integer.
    explicit GoLiveDialog(const Outbox& send)
        : duration_{new PickList{
              "golive-duration",
              {},
              [send](const std::string& id) { send(GoLiveDurationPicked{*parse_integer<std::uint64_t>(id)}); }}},
          scoreboard_{new CheckBox{"Include scoreboard overlay",
                                   [send](bool checked) { send(GoLiveScoreboardToggled{checked}); }}},
          sport_{new PickList{"golive-sport", {}, send.edit<GoLiveSportPicked>()}},
          tournament_{new TextInput{"golive-tournament", "Tournament (optional)", send.edit<GoLiveTournamentEdited>()}},
          description_{new TextInput{"golive-description", "Match description (optional)",
                                     send.edit<GoLiveDescriptionEdited>()}} {
        // As high with the text as with the list, so that ticking the box does not move it from under the pointer.
        auto* sport = group(stack({sport_, fixed_sport_}));
        sport->setFixedHeight(sport_->minimumHeight());

        auto* buttons = row(0, {new Button{"Cancel", send.press(GoLiveCancelPressed{})}, spacer,
                                new Button{"Start stream", send.press(GoLiveStartPressed{}), theme::save_button}});
        setLayout(modal_card(
            column(14, {title_, labelled_row(label_width, "Duration", {duration_, 1}), row(0, {scoreboard_, spacer}),
                        labelled_row(label_width, "Sport type", {sport, 1}), tournament_, description_, buttons})));
    }

    void present(const App& app) override {
        // The form must be set here. The window keeps to that by presenting this dialog only while
        // `go_live_form` holds a value.
        const auto& form = *app.go_live_form;
        title_->set_text("Go live: " + form.court);
        // The list matches by id, so the minutes are turned into text the same way as in
        // `durations`: 90 becomes "90" and selects "90 minutes".
        duration_->present(durations(), std::to_string(form.duration_min));
        scoreboard_->setChecked(form.scoreboard);
        sport_->present(sports(), form.sport);
        // One flag drives both lines with opposite signs, so exactly one of the two is set
        // visible. The list is still given the form's sport while it is hidden, and so is up to
        // date when it returns.
        sport_->setVisible(form.scoreboard);
        fixed_sport_->setVisible(!form.scoreboard);
        tournament_->present(form.tournament);
        description_->present(form.description);
    }

private:
    Label* title_ = paragraph({}, theme::dialog_title, theme::text);
    Label* fixed_sport_ = new Label{sports().front().second, theme::body, theme::muted};
    PickList* duration_;
    CheckBox* scoreboard_;
    PickList* sport_;
    TextInput* tournament_;
    TextInput* description_;
};

}  // namespace

Screen* make_go_live_dialog(const Outbox& send) { return new GoLiveDialog{send}; }

}  // namespace mavlix::ui
