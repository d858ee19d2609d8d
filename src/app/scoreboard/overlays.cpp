/*
 * Performs the overlay bridge's effects and feeds the results back to it. A fetch effect downloads
 * and decodes a picture, parks it in the undecided map and tells the bridge, whose next effects
 * either publish the picture to the session's feed or discard it. Since all this happens on one
 * strand, the maps need no lock.
 */
#include "app/scoreboard/overlays.h"

#include "backend/scoreboard.h"
#include "base/crypto.h"
#include "base/overloaded.h"

namespace mavlix::app {
namespace {

namespace overlay = core::scoreboard::overlay;
using core::scoreboard::FrameInfo;

// No broadcast is larger, and every frame crosses the pipe 25 times a second.
constexpr auto most_pixels = core::PictureSize{3840, 2160}.pixels();

// The frame stays here with the app, while the info is what the bridge judges.
struct DecodedOverlay {
    OverlayFrame frame;
    FrameInfo info;
};

Result<DecodedOverlay> decode_overlay_png(std::string_view file) {
    // Checked before decoding, so that an oversized picture is never unpacked. Only the product
    // counts: 3840x2160 gives 8294400 pixels and passes, as does 2160x3840, but 4096x2160 gives
    // 8847360 and fails. A file whose size cannot be read goes on to the decoder.
    if (const auto size = media::png_size(file); size && (size->pixels() == 0 || size->pixels() > most_pixels))
        return fail("Overlay image dimensions were invalid");
    auto picture = media::decode_png(file);
    if (!picture) return fail("Overlay image could not be decoded");

    // Has to come before the picture is moved into the shared frame. The digest is of the file's
    // bytes, not of the pixels.
    FrameInfo info{digest(Hash::Sha256, file), picture->size};
    return DecodedOverlay{std::make_shared<const media::Picture>(std::move(*picture)), std::move(info)};
}

}  // namespace

std::optional<OverlayPipe> Overlays::open_pipe(const std::string& session_id) {
    const auto feed = feeds_.find(session_id);
    return feed == feeds_.end() ? std::nullopt : feed->second.open_pipe();
}

void Overlays::carry_out(const core::scoreboard::OverlayBridgeEffects& effects) {
    const Overloaded perform{
        [&](const LogLine& line) { log_.write(line); },
        [&](const overlay::Fetch& order) { fetches_.add(spawn(strand_, "overlay download", fetch(order))); },
        [&](const overlay::Publish& accepted) { publish(accepted.session_id); },
        [&](const overlay::Discard& refused) { undecided_.erase(refused.session_id); },
        [&](const overlay::ForcedResult& result) { report_(result); },
        [&](const overlay::Detach& ended) { feeds_.erase(ended.session_id); },
    };
    for (const auto& effect : effects) std::visit(perform, effect);
}

void Overlays::publish(const std::string& session_id) {
    auto decided = undecided_.extract(session_id);
    if (!decided) return;  // nothing was downloaded for it, or it was discarded meanwhile
    // An existing feed is kept, because replacing it would close the pipes that ffmpeg is reading.
    auto& feed = feeds_.try_emplace(session_id, strand_, log_, session_id).first->second;
    feed.publish(std::move(decided.mapped()));
}

// The order is taken by value, since the effect it came from may be gone before the download ends.
Task<> Overlays::fetch(overlay::Fetch order) {
    const auto file = co_await backend::scoreboard::fetch_overlay_image(order.url);
    const auto decoded = file ? co_await blocking([&] { return decode_overlay_png(*file); }) : fail(file.error());
    // Must be stored before the bridge is told: a publish effect is carried out within that same
    // call, and would find nothing.
    if (decoded) undecided_[order.session_id] = decoded->frame;
    const auto info = decoded ? Result<FrameInfo>{decoded->info} : fail(decoded.error());
    carry_out(bridge_.fetch_done(order.session_id, order.generation, info));
}

}  // namespace mavlix::app
