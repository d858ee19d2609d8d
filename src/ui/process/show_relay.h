#pragma once

#include "base/guarded.h"

#include <functional>

namespace mavlix::ui {

/// Lets the link's thread have the window's thread take a request to show itself at once, not at its next tick, which
/// may be a second away: the service takes a window for hung when its thread does not answer in time.
class ShowRelay {
public:
    /// From the link's thread.
    void pass() const {
        if (const auto post = post_.lock(); *post) (*post)();
    }

    /// From the window's thread, until `detach`. `post` only posts the work to that thread, so it holds up neither.
    void attach(std::function<void()> post) { post_.replace(std::move(post)); }
    void detach() { post_.replace({}); }

private:
    Guarded<std::function<void()>> post_;
};

}  // namespace mavlix::ui
