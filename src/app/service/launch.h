#pragma once

#include "app/instance/tray_thread.h"
#include "base/logger.h"
#include "core/command_line.h"
#include "core/station_config.h"

#include <filesystem>

namespace mavlix::app {

/// What is settled before the service runs, and never changes.
struct Launch {
    core::CommandLine command_line;
    core::StationConfig config;
    std::filesystem::path user_data_dir;
    std::filesystem::path log_dir;
    bool headless;
    Logger log;
    TrayRunner run_tray;

    std::filesystem::path hls_dir() const { return user_data_dir / "hls"; }
    std::filesystem::path clip_dir() const { return user_data_dir / "streams" / "output"; }

    const std::string& backend_url() const {
        return command_line.dev() ? config.sandbox_backend_url : config.backend_url;
    }

    const std::string& scoreboard_page_url() const {
        return command_line.dev() ? config.dev_scoreboard_page_url : config.scoreboard_page_url;
    }
};

/// The service process from its start line to its exit.
[[noreturn]] void run_service_process(const core::CommandLine& command_line, TrayRunner run_tray);

}  // namespace mavlix::app
