#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "core/buttons/button_report.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace mavlix::core {

/// The button controllers that have reported within the last quarter of an hour, as the monotonic clock measures it.
class ControllerMap {
public:
    /// A report that does not name its device is left out.
    void seen(const ButtonReport& report, Moment now);

    /// The controllers as the health snapshot shows them, ordered by device id.
    Json expire_and_list(Instant now);

private:
    struct Controller {
        std::optional<std::string> ip;
        std::set<int> courts;
        Moment last_report;  ///< its expiry is measured on the monotonic clock
        std::optional<WallTime> last_heartbeat;
    };

    void expire(Instant now);

    std::map<std::string, Controller> controllers_;
};

}  // namespace mavlix::core
