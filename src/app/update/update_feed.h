#pragma once

#include "base/logger.h"
#include "base/task.h"
#include "core/update/minisign.h"
#include "core/update/release.h"
#include "net/http_message.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>

// The updater's two requests. Each failure is the whole sentence for the log.
namespace mavlix::app {

net::Fields update_request_headers(std::string machine_id, const std::optional<std::string>& club_id);

/// What `check_for_update` asks.
net::HttpRequest update_check_request(std::string feed_url, net::Fields headers);

Task<core::FeedAnswer> check_for_update(std::string feed_url, net::Fields headers);

/// A package that came whole, and whose signature holds. It is written to its file as it arrives, so that neither the
/// memory nor the start-up depends on its size: what one start had no time for, the next asks for with a range request.
struct Package {
    std::filesystem::path file;
    std::uint64_t size = 0;  ///< from earlier starts included
};

/// A package whose time ran out, or that stood still: what came of it stays for the next start.
struct PartPackage {
    std::uint64_t size = 0;
    std::string stopped;  ///< why
};

/// The download went wrong; `error` is the whole sentence for the log.
struct DownloadFailure {
    std::string error;
};

using DownloadAnswer = std::variant<Package, PartPackage, DownloadFailure>;

/// `on_progress` gets percentages of the whole package, on any thread. A package whose signature does not hold is
/// deleted; one whose time ran out, or that stood still, stays for the next start. A range that does not follow what
/// is at hand begins the package again at once, and `log` is told what came back, and of a download that went on.
Task<DownloadAnswer> download_update(const core::Release& release, const core::MinisignSignature& signature,
                                     std::filesystem::path folder, std::function<void(std::uint8_t)> on_progress,
                                     const Logger& log);

}  // namespace mavlix::app
