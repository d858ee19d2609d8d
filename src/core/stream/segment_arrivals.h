#pragma once

#include "base/clock.h"
#include "base/guarded.h"
#include "core/stream/picture_times.h"

#include <memory>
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

/// When each segment file of a stream reached the station, on the monotonic clock: the one record of it that both the
/// checks of the recorder and the cut of a clip go by.
///
/// The recorder writes each file under a passing name and renames it once it is whole, and the station watches the
/// folder for that: a file came when the watch saw it, within the time that the watch takes to wake. Only a file that
/// the watch did not see (it could not be watched, or the file was there before) is dated by its last write, as the
/// time since then by the wall clock when a listing finds it. A step of the wall clock moves nothing else.
class SegmentArrivals {
public:
    /// The watch saw the file come.
    void saw(std::string name, Instant at);
    /// What the file, once it came, said of its first pictures: it does not change, so a cut reads it once.
    void read(std::string_view name, OpeningPictures opening);

    /// Takes in a whole listing of the folder, taken at `taken`: files that it lacks are forgotten, and those written
    /// since the watch saw them, or the listing before found them, are dated anew.
    void note(std::span<const ScannedSegment> files, Moment taken);

    std::optional<Instant> arrival(std::string_view name) const;
    std::optional<OpeningPictures> opening(std::string_view name) const;
    /// When the newest of the files came.
    std::optional<Instant> newest() const;

private:
    struct Arrival {
        std::string name;
        Instant came;
        std::optional<OpeningPictures> opening;
        std::optional<WallTime> written;  ///< As a listing first found it: a later write is a file written anew.
    };

    template <class Files>
    static auto find(Files& files, std::string_view name);

    std::vector<Arrival> files_;  ///< In the order that they were written.
};

/// The arrivals of a stream's segments, shared by its watch, its checks and the cuts of its clips.
using SharedArrivals = std::shared_ptr<Guarded<SegmentArrivals>>;

}  // namespace mavlix::core
