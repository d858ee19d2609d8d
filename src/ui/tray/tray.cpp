#include "ui/tray/tray.h"

#include "ui/toolkit.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <thread>

namespace mavlix::ui {

void tray_menu_thread(const Logger& log, const Sender<link::Command>& commands,
                      const std::function<void()>& show_window, const std::stop_token& stop) {
    const auto give_up = [&log](std::string_view reason) { log.warn("[Tray] unavailable: {}", reason); };

    // The courts must go on recording, so Qt is kept from ending the process: this thread stays where it is.
    const auto application = start_toolkit([give_up](std::string_view reason) {
        give_up(reason);
        for (;;) std::this_thread::sleep_for(24h);
    });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return give_up("the desktop has no notification area");

    QMenu menu;
    menu.addAction("Show App", show_window);
    // However many commands wait, these two must arrive.
    menu.addAction("Restart", [&] { commands.push(link::Restart{}); });
    menu.addAction("Quit", [&] { commands.push(link::Quit{}); });

    QSystemTrayIcon icon{QApplication::windowIcon()};
    icon.setToolTip("MAV-LIX Ririzid");
    icon.setContextMenu(&menu);
    QObject::connect(&icon, &QSystemTrayIcon::activated, [&](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) show_window();
    });
    icon.show();

    const auto leave = [] { QApplication::exit(); };
    const std::stop_callback on_stop{stop, [&] { QMetaObject::invokeMethod(&menu, leave, Qt::QueuedConnection); }};
    QApplication::exec();
}

}  // namespace mavlix::ui
