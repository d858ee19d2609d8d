#include "core/argv/live_output.h"

#include "base/overloaded.h"
#include "core/argv/overlays.h"
#include "core/argv/stream_processes.h"

#include <fmt/core.h>

namespace mavlix::core::argv {
namespace {

Arguments scoreboard_input_args(const ScoreboardSource& source) {
    const auto pictures = [](const PngStream& stream) {
        return concat({
            reconnect_args(),
            {"-thread_queue_size", "8", "-f", "image2pipe", "-framerate", "2", "-vcodec", "png", "-i", stream.url},
        });
    };
    const auto frames = [](const RawFrames& raw) {
        return concat({
            {"-thread_queue_size", "8", "-f", "rawvideo", "-pix_fmt", "bgra"},
            {"-video_size", fmt::format("{}x{}", raw.width, raw.height), "-framerate", "25"},
            {"-i", fmt::format("tcp://127.0.0.1:{}", raw.port)},
        });
    };
    return std::visit(Overloaded{pictures, frames}, source);
}

std::string with_scoreboard(const OverlayGraph& graph, const ScoreboardOverlay& scoreboard) {
    const bool bare = graph.filter.empty();
    return fmt::format("{}[{}:v]format=yuva420p[scoreboard];{}[scoreboard]overlay={}:{}:format=yuv420",
                       bare ? "" : graph.filter + "[logos];", graph.inputs.size() + 1, bare ? "[0:v]" : "[logos]",
                       scoreboard.x, scoreboard.y);
}

/// Where a broadcast's sound comes from.
struct Sound {
    Arguments input;
    std::string filter;
    Arguments map;
};

Sound sound_of(const LiveOutputArgs& live, std::size_t next_input) {
    if (live.mic) {
        return {mic_input_args(live.mic_rate, "pipe:0"),
                mic_audio_filter(next_input, live.mic_volume, live.camera_audio),
                {"-map", "[aout]"}};
    }
    if (live.camera_audio) return {.map = {"-map", "0:a?"}};
    // An ingest wants an audio track. The silence has no end of its own.
    return {.input = {"-f", "lavfi", "-i", "anullsrc=channel_layout=stereo:sample_rate=44100"},
            .map = {"-map", fmt::format("{}:a", next_input), "-shortest"}};
}

/// A scoreboard costs time per frame, which the encoder gives back.
Arguments live_encoder_args(const VideoEncoderChoice& encoder, bool scoreboard) {
    const int kbps = scoreboard ? 4000 : 4500;
    const auto rate = fmt::format("{}k", kbps);
    const Arguments tuning{"-preset", scoreboard ? "superfast" : "veryfast", "-tune", "zerolatency"};
    return concat({
        {"-c:v", encoder.name},
        encoder.is_software() ? tuning : Arguments{},
        {"-g", "60", "-keyint_min", "60", "-sc_threshold", "0", "-force_key_frames", "expr:gte(t,n_forced*2)"},
        {"-b:v", rate, "-maxrate", rate, "-bufsize", fmt::format("{}k", 2 * kbps)},
        pix_fmt_args(encoder),
    });
}

}  // namespace

Arguments live_output_args(const LiveOutputArgs& live) {
    const auto graph = overlay_graph(live.sponsors, live.logo);
    const auto& scoreboard = live.scoreboard;
    const auto sound = sound_of(live, graph.inputs.size() + (scoreboard ? 2 : 1));
    return concat({
        hw_device_args(live.encoder),
        {"-loglevel", "info", "-err_detect", "ignore_err", "-probesize", "50M", "-analyzeduration", "20M"},
        {"-i", hub_input(live.hub_port)},
        graph.input_args(),
        scoreboard ? scoreboard_input_args(scoreboard->source) : Arguments{},
        sound.input,
        reconnect_args(),
        {"-fflags", "+genpts+discardcorrupt", "-max_delay", "5000000"},
        filter_args(live.encoder, scoreboard ? with_scoreboard(graph, *scoreboard) : graph.filter, sound.filter),
        sound.map,
        live_encoder_args(live.encoder, scoreboard.has_value()),
        {"-c:a", "aac", "-b:a", "128k", "-ar", "44100"},
        // No fixed send buffer: it caps what the connection carries at its size per round trip, and a far ingest
        // then falls behind. The system grows it with the congestion window, so a stalled ingest still stops the
        // encoder's progress within a few round trips of the stream.
        {"-flags", "+global_header", "-f", "flv", "-flvflags", "no_duration_filesize+no_metadata", live.rtmp_url},
    });
}

}  // namespace mavlix::core::argv
