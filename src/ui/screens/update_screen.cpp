/*
 * Shows the program's name, the updater's status and a progress bar in a centred column, and
 * refreshes the last two from the snapshot on each present().
 */
#include "ui/controls/figures.h"
#include "ui/screens/screen.h"

namespace mavlix::ui {
namespace {

/// All that the window shows while the updater is at work.
class UpdateScreen final : public Screen {
public:
    UpdateScreen() {
        auto* title = new Label{"Mav-Lix Ririzid", theme::dialog_title, theme::violet};
        setLayout(centred(with_width(360, group(column(16, {title, status_, progress_})))));
    }

    void present(const App& app) override {
        // Needs a snapshot whose updater is set, as both lines read through it.
        status_->set_text(app.snapshot.updater->status);
        progress_->present(app.snapshot.updater->progress);
    }

private:
    Label* status_ = paragraph({}, theme::lead, theme::text);
    ProgressBar* progress_ = new ProgressBar;
};

}  // namespace

Screen* make_update_screen() { return new UpdateScreen; }

}  // namespace mavlix::ui
