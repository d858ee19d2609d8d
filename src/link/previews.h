#pragma once

#include "base/guarded.h"
#include "link/snapshot.h"

#include <memory>

namespace mavlix::link {

/// A court's latest picture, still encoded.
struct Preview {
    std::uint64_t generation = 0;              ///< Counts the pictures of its port, from 1.
    std::shared_ptr<const std::string> image;  ///< Shared, so that a reader copies no bytes under the lock.
};

using PreviewMap = std::map<CourtPort, Preview>;

/// The latest picture of every court. Safe on any thread.
class Previews {
public:
    void put(CourtPort port, std::string image);

    PreviewMap copy() const { return previews_.copy(); }

private:
    Guarded<PreviewMap> previews_;
};

}  // namespace mavlix::link
