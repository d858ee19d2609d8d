// Measures the link's JSON: a snapshot at its largest encoded and decoded many times, or one command frame of 16 MiB
// decoded once. Prints the time and how far the peak of resident memory rose above what the input itself took.
//
//   bench_link_json snapshot [rounds]   (1000 rounds unless told)
//   bench_link_json command

#include "host/program.h"
#include "link/wire/messages.h"

#include <fmt/core.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace mavlix::link {
namespace {

/// A figure of /proc/self/status, in KiB.
long status_kib(std::string_view key) {
    std::ifstream status{"/proc/self/status"};
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key)) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return 0;
}

long peak_kib() { return status_kib("VmHWM:"); }

/// What is resident now, in KiB, with the peak brought down to it: what was freed on the way here counts no more.
long resident_kib_from_now() {
    std::ofstream{"/proc/self/clear_refs"} << "5";
    return status_kib("VmRSS:");
}

/// Every text as long as the link lets a peer's text be, of characters that JSON writes as six bytes.
std::string text() { return std::string(max_text_characters, '\x01'); }

/// Every list and map with 128 entries: as many as a snapshot ever carried before lists were kept whole.
Snapshot largest_snapshot() {
    constexpr int entries = 128;
    Snapshot snapshot{.club = text(),
                      .version = text(),
                      .encoder = text(),
                      .protocol = text(),
                      .privacy = text(),
                      .preview_mode = text(),
                      .notifications = text()};
    for (int n = 1; n <= entries; ++n) {
        snapshot.tiles[static_cast<CourtPort>(n)] = {static_cast<CourtPort>(n),
                                                     text(),
                                                     text(),
                                                     TileStatus::Live,
                                                     text(),
                                                     text(),
                                                     true,
                                                     text(),
                                                     ScoreboardTile{text(), text(), text()}};
        snapshot.button_log.emplace_back(text(), true);
        snapshot.toasts.push_back({text(), ToastKind::Error, 1});
        snapshot.cameras.push_back({text(), text(), text(), text()});
        snapshot.discovered.push_back({text(), text(), text(), text()});
        snapshot.courts.emplace_back(text(), text());
        snapshot.court_buttons.emplace_back(text(), text());
        snapshot.sponsors.push_back({text(), text(), text(), text()});
        snapshot.mappings.emplace_back(text(), text());
        snapshot.address_suggestions.emplace_back(text(), text());
    }
    snapshot.outside_applications = Outside{text(), true, true};
    snapshot.user_email = snapshot.auth_message = text();
    snapshot.club_entry = {text(), text(), text(), text(), text(), text()};
    snapshot.address_pick = AddressPick{1, text(), text(), text()};
    snapshot.updater = UpdaterView{text(), 50};
    return snapshot;
}

/// A save of cameras that fills a frame of 16 MiB, with short fields, which cost the most per byte.
std::string largest_command() {
    constexpr std::size_t frame = 16 * 1024 * 1024;
    const std::string camera = R"({"hostname":"10.0.0.1","port":"80","username":"admin","password":"secret"})";
    std::string body = R"({"SaveCameras":[)";
    while (body.size() + camera.size() + 3 < frame) body.append(camera).push_back(',');
    body.back() = ']';
    return body.append("}");
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int bench_snapshot(int rounds) {
    const auto snapshot = largest_snapshot();
    const auto body = encode_snapshot(snapshot);
    const auto before = resident_kib_from_now();
    const auto start = std::chrono::steady_clock::now();
    std::size_t sizes = 0;
    for (int round = 0; round < rounds; ++round) {
        const auto encoded = encode_snapshot(snapshot);
        const auto decoded = decode_snapshot(encoded);
        if (!decoded) return fmt::print(stderr, "the snapshot did not read back\n"), 1;
        sizes += encoded.size();
    }
    fmt::print("snapshot: {} bytes, {} rounds in {:.2f} s, peak memory {:.1f} MiB above the input's\n", body.size(),
               rounds, seconds_since(start), static_cast<double>(peak_kib() - before) / 1024);
    return sizes == 0;
}

int bench_command() {
    const auto body = largest_command();
    const auto before = resident_kib_from_now();
    const auto start = std::chrono::steady_clock::now();
    const auto command = decode_command(body);
    if (!command) return fmt::print(stderr, "the command did not read\n"), 1;
    fmt::print("command: {} bytes, {} cameras, read in {:.2f} s, peak memory {:.1f} MiB above the frame's\n",
               body.size(), std::get<SaveCameras>(*command).cameras.items.size(), seconds_since(start),
               static_cast<double>(peak_kib() - before) / 1024);
    return 0;
}

}  // namespace
}  // namespace mavlix::link

int main(int argc, char** argv) {
    mavlix::host::enter_program(argc, argv);  // so that the allocator keeps memory as the station's does
    const std::string_view what = argc > 1 ? argv[1] : "snapshot";
    if (what == "command") return mavlix::link::bench_command();
    return mavlix::link::bench_snapshot(argc > 2 ? std::atoi(argv[2]) : 1000);
}
