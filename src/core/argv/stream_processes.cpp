#include "core/argv/stream_processes.h"

#include <fmt/core.h>

namespace mavlix::core::argv {
namespace {

Arguments preview_args(bool full, const std::string& url) {
    return concat({
        {"-loglevel", "quiet"},
        full ? Arguments{} : Arguments{"-skip_frame", "nokey", "-analyzeduration", "1000000"},
        {"-buffer_size", "512k", "-max_delay", "500000"},
        {"-i", url},
        full ? Arguments{"-r", "10"} : Arguments{"-fps_mode", "passthrough"},
        {"-q:v", "8", "-s", "640x360", "-f", "image2", "-update", "1", "-"},
    });
}

/// Where the camera's timestamps leap, a muxer would hold the pictures until the sound caught up with them, for up to
/// 10 s: the footage would then come as late as its timestamps claim, and be placed there. Where a camera's sound
/// stops while its picture goes on, each picture waits this long for sound that never comes, at the recast and again
/// at the recorder, so the wait is kept to the hub's beat.
Arguments prompt_muxing_args() { return {"-max_interleave_delta", "250000"}; }

/// A camera's timestamps may leap ahead and back while it films at an even pace. ffmpeg holds every stamp that goes
/// back at the last one it sent, so one stream stands still just ahead of the other and waits, as long as the leap
/// lasted, for the other to pass it. A stamp more than 9 s from where the one before puts it is therefore replaced by
/// that guess, until the camera's stamps are back where the guesses went, and the footage keeps its pace. The guess
/// goes by the frame rate that the camera declares, which a camera in night mode or with a smart codec does not keep,
/// and a camera may send nothing for several seconds and go on: gaps that real cameras have, up to the 5 to 8 s of a
/// stall, stay as they came, and only a longer stall loses its length from the stamps.
Arguments steady_timestamps_args() { return {"-dts_error_threshold", "9"}; }

Arguments ravure_args(const std::string& url, bool tcp) {
    return concat({
        {"-loglevel", "verbose"},  // The stream is judged by these lines.
        {"-rtsp_transport", tcp ? "tcp" : "udp"},
        {"-timeout", "30000000"},
        {"-analyzeduration", "2000000", "-probesize", "2000000", "-max_delay", "500000"},
        {"-fflags", "+genpts+discardcorrupt"},
        steady_timestamps_args(),
        {"-i", url},
        {"-map", "0:v:0", "-map", "0:a:0?"},
        {"-c:v", "copy"},
        // MPEG-TS cannot carry a camera's G.711. Each picture waits at each muxer for the sound of its moment: at the
        // camera's 8 kHz a frame of AAC is 128 ms, and the encoder holds back one more, so the pictures would reach
        // the recorder some 0.5 s late; at 48 kHz a frame is 21 ms, and costs the encoder less at this bit rate.
        {"-c:a", "aac", "-b:a", "128k", "-ac", "2", "-ar", "48000"},
        prompt_muxing_args(),
        // A reader of MPEG-TS takes a picture whose length is not written as ended only when the next one begins: a
        // camera that sends a frame a second would reach the recorder a second late, and each segment with it. Sound
        // goes out a frame at a time, not gathered into packets of some 180 ms.
        {"-omit_video_pes_length", "0", "-pes_payload_size", "0"},
        {"-f", "mpegts", "pipe:1"},
    });
}

Arguments hls_recorder_args(std::uint16_t hub_port, const StreamArgs& args) {
    return concat({
        {"-loglevel", "error"},
        {"-i", hub_input(hub_port)},
        reconnect_args(),
        {"-fflags", "+genpts+igndts", "-max_delay", "5000000"},
        {"-c:v", "copy", "-c:a", "copy"},
        {"-f", "hls", "-hls_time", std::to_string(args.hls_time), "-hls_list_size", std::to_string(args.hls_list_size)},
        {"-hls_flags", "delete_segments+append_list+temp_file+independent_segments+program_date_time"},
        {"-hls_segment_type", "mpegts", "-hls_segment_filename", (args.hls_dir / "segment_%05d.ts").string()},
        {"-vsync", "cfr", "-avoid_negative_ts", "make_zero", "-break_non_keyframes", "0"},
        prompt_muxing_args(),
        {(args.hls_dir / playlist_name).string()},
    });
}

}  // namespace

std::string hub_input(std::uint16_t hub_port) { return fmt::format("tcp://127.0.0.1:{}?listen=0&timeout=0", hub_port); }

Arguments reconnect_args() {
    return {"-reconnect", "1", "-reconnect_streamed", "1", "-reconnect_at_eof", "1", "-reconnect_delay_max", "2"};
}

Arguments stream_process_args(const StreamArgs& args, StreamProcessKind kind, std::uint16_t port) {
    if (kind == StreamProcessKind::Preview) return preview_args(args.full_preview, args.preview_url);
    if (kind == StreamProcessKind::Ravure) return ravure_args(args.rtsp_url, args.tcp);
    return hls_recorder_args(consumer_port(port), args);
}

}  // namespace mavlix::core::argv
