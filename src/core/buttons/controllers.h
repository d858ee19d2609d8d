#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "core/buttons/button_report.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace mavlix::core {

/// The button controllers that have reported within the last quarter of an hour.
class ControllerMap {
public:
    /// A report that does not name its device is left out.
    void seen(const ButtonReport& report, WallTime now);

    /// The controllers as the health snapshot shows them, ordered by device id.
    Json expire_and_list(WallTime now);

private:
    struct Controller {
        std::optional<std::string> ip;
        std::set<int> courts;
        WallTime last_report;
        std::optional<WallTime> last_heartbeat;
    };

    void expire(WallTime now);

    std::map<std::string, Controller> controllers_;
};

}  // namespace mavlix::core
