#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mavlix::core {

/// Where a preview address came from.
enum class PreviewSource {
    Channel,     ///< Derived from the main address, by a naming convention that it follows.
    SubProfile,  ///< The address that the camera gave for its sub-stream.
    Main,        ///< The main stream itself: dearer to decode, but there whenever the court records.
};

constexpr std::string_view describe(PreviewSource source) {
    if (source == PreviewSource::Channel) return "sub-stream derived from the main address";
    return source == PreviewSource::SubProfile ? "camera's ONVIF sub-stream" : "main stream";
}

/// One address that a preview may show. The address holds the camera's password.
struct PreviewAddress {
    std::string url;
    PreviewSource source;

    bool operator==(const PreviewAddress&) const = default;
};

/// The addresses that a stream's preview may show, best first, and the one it shows now. A naming convention can
/// point at a stream that the camera lacks, so each address is tried in turn until one gives a picture; the search
/// after a later failure begins with the one that worked.
class PreviewChoice {
public:
    /// The list must not be empty.
    explicit PreviewChoice(std::vector<PreviewAddress> addresses) : addresses_{std::move(addresses)} {}

    const PreviewAddress& current() const { return addresses_[at_]; }
    bool is_first() const { return at_ == 0; }

    /// Starts a search at the current address.
    void begin_search() { tried_ = 1; }
    /// After a search in vain, the next one begins with the best address again.
    void rewind() { at_ = 0; }
    bool can_advance() const { return tried_ < addresses_.size(); }

    /// Moves on to the next address not yet tried in this search. False, staying put, when all have been.
    bool advance() {
        if (!can_advance()) return false;
        at_ = (at_ + 1) % addresses_.size();
        ++tried_;
        return true;
    }

private:
    std::vector<PreviewAddress> addresses_;
    std::size_t at_ = 0;
    std::size_t tried_ = 1;
};

}  // namespace mavlix::core
