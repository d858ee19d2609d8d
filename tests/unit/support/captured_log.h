/*
 * Gathers the text of what is logged in one guarded list, without the levels, and hands tests a
 * copy of it.
 */
#pragma once

#include "base/guarded.h"
#include "base/logger.h"

#include <memory>
#include <string>
#include <vector>

namespace mavlix::test {

/// A log that a test can read back.
class CapturedLog {
public:
    Logger logger() const {
        // The logger shares ownership of the list, so it can go on writing after this object has
        // gone.
        return Logger{[lines = lines_](LogLevel, std::string_view text) { lines->lock()->emplace_back(text); }};
    }

    std::vector<std::string> lines() const { return lines_->copy(); }

private:
    using Lines = Guarded<std::vector<std::string>>;
    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

}  // namespace mavlix::test
