#pragma once

#include "core/argv/stream_processes.h"

#include <boost/asio/ip/address.hpp>

#include <filesystem>

namespace mavlix::runtime {

/// Where the runtime finds ffmpeg and keeps its files.
struct RuntimeConfig {
    std::filesystem::path ffmpeg;
    std::filesystem::path hls_root;   ///< holds a rolling buffer per port
    std::filesystem::path clip_root;  ///< holds a folder of saved clips per port
    core::StreamArgs stream_args;     ///< what every new camera stream starts from
    boost::asio::ip::address fanout_bind = boost::asio::ip::address_v4::loopback();
};

}  // namespace mavlix::runtime
