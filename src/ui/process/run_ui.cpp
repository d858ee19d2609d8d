/*
 * Hosts the app model inside Qt's event loop. Timer ticks, widget input and finished dialogs all
 * become messages that pass through one function, which updates the model, redraws the window from
 * it and then carries out the returned effect. All of this happens on the thread that runs the
 * loop; the link's thread only queues a tick there.
 */
#include "ui/process/run_ui.h"

#include "host/desktop.h"
#include "host/environment.h"
#include "host/exit.h"
#include "host/files.h"
#include "ui/controls/preview_view.h"
#include "ui/screens/main_window.h"
#include "ui/screens/system_dialogs.h"
#include "ui/toolkit.h"

#include <QBuffer>
#include <QClipboard>
#include <QTimer>
#include <QWindow>

namespace mavlix::ui {
namespace {

/// Whoever watches the file never sees half a frame.
void write_frame_ppm(const QPixmap& frame, const std::filesystem::path& path) {
    QBuffer ppm;
    if (frame.save(&ppm, "PPM")) std::ignore = host::write_file_atomically(path, ppm.data().toStdString());
}

/// Counts the paintings of one window's widgets: a window that is minimised or covered paints nothing.
class RedrawCounter final : public QObject {
public:
    // Installed on the application, since a filter on the window alone would not see the paint
    // events of its child widgets.
    RedrawCounter(const QWidget& window, std::uint64_t& count) : window_{window}, count_{count} {
        QApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == &window_)
            ++count_;
        // False lets the event travel on; true would swallow it and nothing would be painted.
        return false;
    }

private:
    const QWidget& window_;
    std::uint64_t& count_;
};

/// Joins the app to Qt: every message updates the app, the window is brought in line, and the effect is carried out.
class Shell {
public:
    Shell(link::LinkShared& shared, ClosePolicy policy, ShowRelay& relay)
        : app_{shared, policy, monotonic_now()}, relay_{relay} {
        QObject::connect(&ticker_, &QTimer::timeout, [this] { tick(); });
        // Filled before it is first shown, so the window does not appear empty.
        window_.present(app_);
        carry_out(ShowWindow{});
        deliver(SystemInfoReceived{renderer().backend, renderer().adapter});
        ticker_.start();
        // A tick of its own, which looks at the request that has come.
        relay_.attach([this] { QMetaObject::invokeMethod(&ticker_, [this] { tick(); }, Qt::QueuedConnection); });
    }

    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;
    // Runs before the members are destroyed, so that the relay no longer holds a call that uses
    // the ticker.
    ~Shell() { relay_.detach(); }

private:
    void tick() {
        deliver(Tick{});
        // Grabbed after the tick has been presented, so the picture shows the state the tick led
        // to.
        if (frame_path_ && app_.window_open) write_frame_ppm(window_.grab(), *frame_path_);
    }

    void deliver(const Message& message) {
        const auto effect = app_.update(message, monotonic_now());
        window_.present(app_);
        // Setting the interval restarts a running timer. Done on every message, steady typing
        // could put the next tick off again and again.
        if (ticker_.intervalAsDuration() != app_.tick_period()) ticker_.setInterval(app_.tick_period());
        std::visit([&](const auto& one) { carry_out(one); }, effect);
    }

    static void carry_out(std::monostate) {}
    static void carry_out(Exit) { QApplication::exit(); }
    static void carry_out(const CopyToClipboard& copy) { QApplication::clipboard()->setText(to_qt(copy.text)); }
    static void carry_out(const OpenLink& link) { host::open_link(link.address); }
    void carry_out(CloseWindow) { window_.hide(); }
    // The window is the timer's context: if it is destroyed first, the message is never sent.
    void carry_out(const SendLater& later) { QTimer::singleShot(later.delay, &window_, send_.press(later.message)); }
    void carry_out(const PickImage& pick) { pick_image(window_, pick, send_); }
    void carry_out(const PromptMoveToApplications& prompt) { prompt_move_to_applications(window_, prompt, send_); }

    void carry_out(ShowWindow) {
        // Clears only the minimised bit, so a maximised window comes back maximised.
        window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
        window_.show();
        window_.raise();
        window_.activateWindow();
    }

    // The order of these members matters. The window is built with the outbox and the counter with
    // the window and the app's count, so each comes after what it refers to and is destroyed
    // before it.
    App app_;
    ShowRelay& relay_;
    Outbox send_{[this](const Message& message) { deliver(message); }};
    MainWindow window_{send_};
    RedrawCounter redraws_{window_, app_.redraws};
    QTimer ticker_;
    std::optional<std::string> frame_path_ = host::env("MAVLIX_UI_SNAPSHOT");
};

}  // namespace

void run_ui(link::LinkShared& shared, ClosePolicy policy, ShowRelay& relay) {
    // Qt needs the application before any widget is made, and it must outlive the shell, which is
    // therefore declared after it.
    const auto application =
        start_toolkit([](std::string_view reason) { host::exit_saying(1, fmt::format("\nUI error: {}", reason)); });
    Shell shell{shared, policy, relay};
    QApplication::exec();
}

}  // namespace mavlix::ui
