/*
 * Builds the tab where courts are listed and edited, with one row of widgets for each entry of
 * `App::court_rows`. Typing and button presses leave through the Outbox as messages that carry the
 * row's index. `CourtsPage::present` brings the state back: it hands the entries to the list
 * panel, which fills the rows by position, and then checks the plan's limit.
 */
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

class CourtEditor final : public QWidget {
public:
    CourtEditor(RowIndex index, const Outbox& send)
        : name_{new TextInput{row_id("court", index, "name"), "Court name", send.edit<CourtNameEdited>(index)}},
          button_{new TextInput{row_id("court", index, "button"), "Button 1-99", send.edit<CourtButtonEdited>(index)}} {
        setLayout(row(10, {{name_, 1},
                           with_width(120, button_),
                           new Button{"Save", send.press(CourtSavePressed{index})},
                           new Button{"Delete", send.press(CourtDeletePressed{index})}}));
    }

    // Rows go by position and not by court: after a deletion this widget may be given the court
    // that the next one showed, so both fields are set on every call.
    void present(const CourtRow& court) {
        name_->present(court.name);
        button_->present(court.button);
    }

private:
    TextInput* name_;
    TextInput* button_;
};

class CourtsPage final : public Screen {
public:
    explicit CourtsPage(const Outbox& send)
        : add_{new Button{"+ Add court", send.press(CourtAddPressed{})}},
          courts_{new ListPanel<CourtEditor>{"No courts yet. Add one for each court with a camera.", send}} {
        setLayout(page("Courts", {add_}, {courts_, limit_}));
    }

    void present(const App& app) override {
        courts_->present(app.court_rows);
        present_limit(*add_, *limit_, "court", app.court_rows.size(), app.snapshot.court_limit);
    }

private:
    Label* limit_ = paragraph({}, theme::caption);
    Button* add_;
    ListPanel<CourtEditor>* courts_;
};

}  // namespace

Screen* make_courts_page(const Outbox& send) { return new CourtsPage{send}; }

}  // namespace mavlix::ui
