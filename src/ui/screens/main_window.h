#pragma once

#include "ui/screens/screen.h"

#include <vector>

namespace mavlix::ui {

/// The operator's window: which screen shows when, and what lies over what.
class MainWindow final : public QWidget {
public:
    explicit MainWindow(Outbox send);

    void present(const App& app);

private:
    /// A screen, which is presented only while it shows.
    struct Layer {
        Screen* screen;
        std::function<bool(const App&)> shows;
    };

    Screen* add(Screen* screen, std::function<bool(const App&)> shows);
    Screen* add_page(Tab tab, Screen* page);

    /// The uppermost dialog, or the window when none is open. The keyboard stays within it.
    QWidget* focus_scope();

    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    Outbox send_;
    std::vector<Layer> layers_;
    QWidget* content_;
    Screen* go_live_dialog_;
    Screen* qr_dialog_;
};

}  // namespace mavlix::ui
