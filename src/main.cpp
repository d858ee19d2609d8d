/*
 * Enters the program, installs the panic hook and then hands the process to the window or the
 * service, as the command line chooses.
 */
#include "app/instance/lock.h"
#include "app/service/launch.h"
#include "base/panic.h"
#include "core/command_line.h"
#include "host/main_log.h"
#include "host/paths.h"
#include "host/program.h"
#include "ui/process/ui_process.h"
#include "ui/tray/tray.h"

int main(int argc, char** argv) {
    using namespace mavlix;

    const core::CommandLine command_line{host::enter_program(argc, argv)};
    // Installed before either branch, with the log folder looked up now rather than in a panic.
    install_panic_hook(command_line.ui() ? "window" : "main",
                       [target = host::LogTarget{host::paths::log_dir()}](std::string_view report) {
                           host::append_log_line(target, LogLevel::Error, report);
                       });

    if (command_line.ui()) ui::run_ui_process(app::instance_port());
    app::run_service_process(command_line, ui::tray_menu_thread);
}
