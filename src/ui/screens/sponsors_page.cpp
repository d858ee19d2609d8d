/*
 * Builds the tab where sponsors are edited, each row with a logo, a name and a court. Rows send
 * their edits with their index, and `SponsorsPage::present` passes every row its entry together
 * with the club's courts. The page then compares the number of rows with the plan's limit.
 */
#include "ui/controls/figures.h"
#include "ui/screens/page_parts.h"

namespace mavlix::ui {
namespace {

class SponsorEditor final : public QWidget {
public:
    // The index is fixed when the row is made and goes into the field ids and the messages alike,
    // so a row speaks for whichever sponsor stands at its position.
    SponsorEditor(RowIndex index, const Outbox& send)
        : name_{new TextInput{row_id("sponsor", index, "name"), "Sponsor name", send.edit<SponsorNameEdited>(index)}},
          court_{new PickList{row_id("sponsor", index, "court"), "Court", send.edit<SponsorCourtPicked>(index)}} {
        setLayout(row(10, {logo_,
                           new Button{"Choose image", send.press(SponsorImageChoosePressed{index})},
                           {name_, 1},
                           {court_, 1},
                           new Button{"Save", send.press(SponsorSavePressed{index})},
                           new Button{"Delete", send.press(SponsorDeletePressed{index})}}));
    }

    void present(const SponsorRow& sponsor, const link::TextPairs& courts) {
        // A newly picked image goes before the saved one, so the choice can be seen at once. With
        // neither, the view is handed the empty saved image.
        logo_->present(sponsor.picked_image ? sponsor.picked_image : sponsor.saved_image);
        name_->present(sponsor.name);
        court_->present(courts, sponsor.court_id);
    }

private:
    LogoView* logo_ = new LogoView{{64, 40}};
    TextInput* name_;
    PickList* court_;
};

class SponsorsPage final : public Screen {
public:
    explicit SponsorsPage(const Outbox& send)
        : add_{new Button{"+ Add sponsor", send.press(SponsorAddPressed{})}},
          sponsors_{new ListPanel<SponsorEditor>{
              "No sponsors yet. Their logos are burned into clips and live streams on their court.", send}} {
        setLayout(page("Sponsors", {add_}, {sponsors_, limit_}));
    }

    void present(const App& app) override {
        // The courts travel as the panel's extra context, which it passes on unchanged, so all
        // rows offer the same list.
        sponsors_->present(app.sponsor_rows, app.snapshot.courts);
        present_limit(*add_, *limit_, "sponsor", app.sponsor_rows.size(), app.snapshot.sponsor_limit);
    }

private:
    Label* limit_ = paragraph({}, theme::caption);
    Button* add_;
    ListPanel<SponsorEditor>* sponsors_;
};

}  // namespace

Screen* make_sponsors_page(const Outbox& send) { return new SponsorsPage{send}; }

}  // namespace mavlix::ui
