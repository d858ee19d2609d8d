/*
 * Checks that pictures found in the input taken as a part are those found in it taken as a whole.
 * The later times must be sorted, so testing the first for a negative value covers them all.
 */
#include "core/stream/picture_times.h"
#include "fuzz.h"

#include <algorithm>
#include <cassert>

namespace mavlix {

void fuzz::check(std::string_view input) {
    const auto part = core::opening_pictures(input, false);
    const auto whole = core::opening_pictures(input, true);
    assert(!part || part == whole);
    assert(!whole || (whole->later.size() <= core::OpeningPictures::told && std::ranges::is_sorted(whole->later) &&
                      (whole->later.empty() || whole->later.front() >= 0ms)));
}

}  // namespace mavlix
