#pragma once

#include "base/clock.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mavlix::core {

/// A segment file as a listing of the recorder's folder found it.
struct ScannedSegment {
    std::string name;
    std::optional<WallTime> written;  ///< Its last write, when that could be read.
};

/// When each segment file of a stream reached the station, on the monotonic clock: the one reading of it that both the
/// checks of the recorder and the cut of a clip go by.
///
/// A file carries the wall-clock time of its last write, and the wall clock may be set either way while the station
/// runs. So a file's arrival is worked out once, by the first listing that holds it, as the time since that write by
/// the wall clock as it then reads, and kept from then on. When the clock was set since the listing before, each new
/// file was written either before the step or after it, so its age is read one way or the other: the recorder writes
/// its files in the order of their numbers, and the step falls where that order of arrivals holds.
class SegmentArrivals {
public:
    /// Whether a listing holds every file of the folder, or only some of them.
    enum class Listing { Whole, Part };

    /// Takes in a listing of the folder taken at `taken`. Files that a whole listing lacks are forgotten.
    void note(std::span<const ScannedSegment> files, Moment taken, Listing listing = Listing::Whole);

    std::optional<Instant> arrival(std::string_view name) const;
    /// When the newest of the files of the last listing came.
    std::optional<Instant> newest() const;

private:
    struct Arrival {
        std::string name;
        WallTime written;
        Instant came;
    };

    std::vector<Arrival>::const_iterator find(std::string_view name) const;
    /// How far apart files are usually written, by their own times: a step of the clock makes one gap of many odd.
    static Duration median_gap(std::span<const Arrival> files);

    std::optional<Moment> last_listing_;
    std::vector<Arrival> files_;  ///< In the order that they were written.
};

}  // namespace mavlix::core
