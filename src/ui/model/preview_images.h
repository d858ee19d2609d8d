#pragma once

#include "link/previews.h"
#include "ui/pictures/picture.h"

#include <map>
#include <optional>

namespace mavlix::ui {

/// The latest preview of each court that could be decoded.
class PreviewImages {
public:
    /// Decodes what is new for each court whose last picture has been painted: for the others nobody is looking, since
    /// the window is minimised or their tiles are scrolled out of sight. Nothing at all is decoded until the window has
    /// been redrawn since the last refresh that decoded something: until then it would not be shown.
    void refresh(const link::PreviewMap& previews, std::uint64_t redraws);

    std::optional<Picture> of(link::CourtPort port) const;

private:
    std::map<link::CourtPort, Picture> images_;
    std::map<link::CourtPort, std::uint64_t> generations_;
    std::optional<std::uint64_t> drawn_count_;  ///< the redraws at the last refresh that decoded something
};

}  // namespace mavlix::ui
