#include "audio/capture.h"

#include "base/panic.h"

#include <RtAudio.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace mavlix::audio {
namespace {

constexpr auto open_limit = 30s;
constexpr auto liveness_period = 250ms;
constexpr unsigned frames_per_buffer = 512;

// RtAudio keeps its list of devices in globals.
std::mutex device_list_mutex;

// Its error callback takes no argument of ours, so each thread notes whose faults it reports.
thread_local const Sender<std::string>* faults_of_thread = nullptr;

struct InputDevice {
    unsigned id;
    RtAudio::DeviceInfo info;
};

/// The first sound system that has devices. JACK is for studios, and complains when it is not running.
std::unique_ptr<RtAudio> open_sound_system() {
    std::vector<RtAudio::Api> apis;
    RtAudio::getCompiledApi(apis);
    for (const auto api : apis) {
        if (api == RtAudio::UNIX_JACK) continue;
        auto system = std::make_unique<RtAudio>(api);
        system->showWarnings(false);
        if (system->getDeviceCount() > 0) return system;
    }
    return nullptr;
}

std::vector<InputDevice> input_devices(RtAudio* system) {
    std::vector<InputDevice> devices;
    for (unsigned id = 0, count = system != nullptr ? system->getDeviceCount() : 0; id < count; ++id)
        if (auto info = system->getDeviceInfo(id); info.probed && info.inputChannels > 0 && !info.name.empty())
            devices.push_back({id, std::move(info)});
    return devices;
}

/// One open device. The sound system calls it by address, so it stays where it was made.
class InputStream {
public:
    InputStream(CaptureSink sink, Sender<std::string> faults) : sink_{std::move(sink)}, faults_{std::move(faults)} {}
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;

    Result<CaptureFormat> open(const std::string& name) try {
        const std::scoped_lock lock{device_list_mutex};
        system_ = open_sound_system();
        const auto devices = input_devices(system_.get());
        const auto device = std::ranges::find(devices, name, [](const auto& listed) { return listed.info.name; });
        if (device == devices.end()) return fail("Microphone \"{}\" disappeared", name);

        format_ = {device->info.preferredSampleRate, std::min(device->info.inputChannels, 2U)};
        RtAudio::StreamParameters input{.deviceId = device->id, .nChannels = format_.channels};
        unsigned frames = frames_per_buffer;
        system_->openStream(nullptr, &input, RTAUDIO_FLOAT32, format_.sample_rate, &frames, on_data, this, nullptr,
                            on_error);
        system_->startStream();
        return format_;
    } catch (const RtAudioError& error) {
        return fail(error.getMessage());
    }

    bool running() const { return system_->isStreamRunning(); }

private:
    // Overruns come as a status here, not as errors: the sound goes on after them.
    static int on_data(void* /*output*/, void* input, unsigned frames, double /*time*/, RtAudioStreamStatus,
                       void* self) {
        const auto& stream = *static_cast<InputStream*>(self);
        faults_of_thread = &stream.faults_;
        stream.sink_({static_cast<const float*>(input), std::size_t{frames} * stream.format_.channels});
        return 0;
    }

    static void on_error(RtAudioError::Type type, const std::string& text) {
        const bool warning = type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING;
        if (faults_of_thread != nullptr && ends_capture(warning ? StreamTrouble::Warning : StreamTrouble::Error, text))
            faults_of_thread->try_send(text);
    }

    CaptureSink sink_;
    Sender<std::string> faults_;
    CaptureFormat format_{};
    std::unique_ptr<RtAudio> system_;  // last, so that its thread has ended before the rest goes
};

void capture_thread(const std::string& device, InputStream& stream, const Sender<Result<CaptureFormat>>& ready,
                    const std::future<void>& stop) {
    const auto opened = stream.open(device);
    ready.try_send(opened);
    while (opened && stream.running() && stop.wait_for(liveness_period) == std::future_status::timeout) {
    }
}

}  // namespace

// The warnings of a lost device say so, while that of an overrun may bring the text of any earlier one.
bool ends_capture(StreamTrouble kind, std::string_view text) {
    return kind == StreamTrouble::Error || text.contains("read error") || text.contains("current state is");
}

std::vector<std::string> input_device_names() try {
    const std::scoped_lock lock{device_list_mutex};
    std::vector<std::string> names;
    for (auto& device : input_devices(open_sound_system().get())) names.push_back(std::move(device.info.name));
    return names;
} catch (const RtAudioError&) {
    return {};
}

Task<Result<CaptureHandle>> start_capture(std::string device, CaptureSink sink) {
    auto ready = make_channel<Result<CaptureFormat>>(1);
    auto faults = make_channel<std::string>(1);
    std::promise<void> stop;

    auto body = [device, sink = std::move(sink), faults = std::move(faults.sender), ready = std::move(ready.sender),
                 stopped = stop.get_future()]() mutable {
        InputStream stream{std::move(sink), std::move(faults)};
        capture_thread(device, stream, ready, stopped);
    };
    // A machine out of threads is a device that cannot open now: the caller tries again later.
    auto thread = try_start_thread("mic-" + device, std::move(body));
    if (!thread) co_return fail(thread.error());
    thread->detach();

    const auto format = co_await ready.receiver.next(monotonic_now() + open_limit);
    if (!format) co_return fail(ready.receiver.ended() ? "capture thread ended" : "the device did not open in time");
    if (!*format) co_return fail(format->error());
    co_return CaptureHandle{std::move(device), **format, std::move(faults.receiver), std::move(stop)};
}

}  // namespace mavlix::audio
