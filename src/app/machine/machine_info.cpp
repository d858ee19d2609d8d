/*
 * Turns what is known about the PC into a JSON record and a one-line log summary. Small helpers
 * render one part each, and `hw_expected_reason` serves both the record and the fallback warning,
 * so the two agree on whether hardware encoding was to be expected. Values that are not known
 * become null in the JSON, while the summary leaves them out or puts a general word in their
 * place. `sanitize_field` and `renderer_info` prepare texts before they enter a record.
 */
#include "app/machine/machine_info.h"

#include "base/redact.h"
#include "base/text.h"
#include "base/units.h"

#include <algorithm>

namespace mavlix::app {
namespace {

// The first match in list order wins, and vendors must be spelled exactly so, in lower case. With
// a software adapter first and an "nvidia" one second, the reason names the second, by its name,
// else its PCI id, else "?".
std::optional<std::string> hw_expected_reason(const std::vector<host::GpuInfo>& gpus) {
    for (const auto& gpu : gpus)
        if (!gpu.software && (gpu.vendor == "amd" || gpu.vendor == "nvidia" || gpu.vendor == "intel"))
            return fmt::format("an {} GPU is present ({})", gpu.vendor, gpu.name.value_or(gpu.pci_id.value_or("?")));
    return std::nullopt;
}

Json os_json(const host::OsInfo& os) {
    return {{"platform", host::platform_name},    {"arch", host::arch_name},
            {"name", json_or_null(os.name)},      {"version", json_or_null(os.version)},
            {"pretty", json_or_null(os.pretty)},  {"kernel", json_or_null(os.kernel)},
            {"session", json_or_null(os.session)}};
}

Json cpu_json(const host::CpuInfo& cpu) {
    return {{"model", json_or_null(cpu.model)},
            {"vendor", json_or_null(cpu.vendor)},
            {"cores", json_or_null(cpu.cores)},
            {"threads", json_or_null(cpu.threads)}};
}

// Both keys are written even when the capacity is unknown, as null, so a reader can count on
// finding them. `fields` is a copy to which the caller may have added its own entries.
Json with_capacity(Json fields, const std::optional<host::Capacity>& capacity) {
    fields["totalGiB"] = capacity ? Json(in_gib(capacity->total)) : Json();
    fields["freeGiB"] = capacity ? Json(in_gib(capacity->free)) : Json();
    return fields;
}

Json gpus_json(const std::vector<host::GpuInfo>& gpus) {
    auto list = Json::array();
    for (const auto& gpu : gpus)
        list.push_back({{"pciId", json_or_null(gpu.pci_id)},
                        {"vendor", gpu.vendor},
                        {"name", json_or_null(gpu.name)},
                        {"driver", json_or_null(gpu.driver)},
                        {"driverVersion", json_or_null(gpu.driver_version)},
                        {"renderNode", json_or_null(gpu.render_node)},
                        {"renderNodeAccessible", json_or_null(gpu.render_node_accessible)},
                        {"software", gpu.software}});
    return list;
}

// `count()` gives bare numbers, so the probe's durations have to be in milliseconds for "ms" and
// "probeMs" to be true. "hwExpected" depends on the GPUs alone, whatever encoder was selected.
Json encoder_json(const core::EncoderProbeResult& probe, const std::vector<host::GpuInfo>& gpus) {
    auto tried = Json::array();
    for (const auto& [name, reason, time] : probe.failures)
        tried.push_back({{"name", name}, {"ms", time.count()}, {"reason", reason}});
    const auto expected = hw_expected_reason(gpus);
    return {{"selected", probe.selected},
            {"probeMs", probe.probe_time.count()},
            {"hwExpected", expected.has_value()},
            {"hwExpectedReason", json_or_null(expected)},
            {"tried", std::move(tried)}};
}

std::string processor_summary(const host::HostFacts& facts) {
    const auto& cpu = facts.cpu;
    auto text = cpu.model.value_or("unknown CPU");
    // With 8 cores and 16 threads this adds ", 8 cores/16 threads", and without a core count ", 16
    // threads". If the threads are unknown, the cores are left out as well.
    if (cpu.threads)
        text += fmt::format(", {}{} threads", cpu.cores ? fmt::format("{} cores/", *cpu.cores) : "", *cpu.threads);
    if (facts.memory) text += fmt::format(", {:.1f} GiB", in_gib(facts.memory->total));
    return text;
}

std::string system_summary(const host::OsInfo& os) {
    // Name and version are used when both are there; one alone gives way to the platform's name.
    auto text = os.pretty.value_or(os.name && os.version ? fmt::format("{} {}", *os.name, *os.version)
                                                         : std::string{host::platform_name});
    if (os.kernel) text += ", kernel " + *os.kernel;
    return text;
}

// Gives the vendor and whichever details are known per adapter, as in "amd 0000:03:00.0 amdgpu +
// intel".
std::string gpu_summary(const std::vector<host::GpuInfo>& gpus) {
    std::vector<std::string> adapters;
    for (const auto& gpu : gpus) {
        adapters.push_back(gpu.vendor);
        for (const auto& detail : {gpu.pci_id, gpu.driver, gpu.render_node})
            if (detail) adapters.back() += ' ' + *detail;
    }
    return adapters.empty() ? "none" : join(adapters, " + ");
}

}  // namespace

std::string sanitize_field(std::string_view text, std::string_view home) {
    constexpr std::size_t longest = 300;
    // The cut comes last, so redaction sees the whole text. Cutting first could leave part of a
    // secret that is no longer recognised.
    return std::string{first_characters(redact::redact_line(replace_all(trim(text), home, "~")), longest)};
}

RendererInfo renderer_info(std::string_view backend, std::string_view adapter) {
    constexpr std::string_view software_renderer_names[]{
        "llvmpipe", "lavapipe", "softpipe", "swiftshader", "microsoft basic render", "software", "gdi generic"};
    // The raw name is tested, not the sanitized one, so shortening cannot hide a match. "LLVMpipe
    // (256 bits)" becomes lower case and contains "llvmpipe", which makes it software; for
    // "tiny-skia" the backend alone decides.
    const auto name = to_lower(adapter);
    const bool software = backend == "tiny-skia" ||
                          std::ranges::any_of(software_renderer_names, [&](auto part) { return name.contains(part); });
    return {sanitize_field(backend), sanitize_field(adapter), software};
}

Json machine_json(const MachineInfo& machine) {
    // Names all members in the order of their declaration, so a field added to `MachineInfo` stops
    // this from compiling until it is dealt with here. The offset below is in minutes: UTC+5:30
    // gives 330.
    const auto& [machine_id, collected_at, host, ffmpeg, encoder, window] = machine;
    return {
        {"schema", 1},
        {"machineId", machine_id},
        {"collectedAt", iso_timestamp(collected_at)},
        {"tzOffsetMinutes", utc_offset(collected_at) / 1min},
        {"system", {{"vendor", json_or_null(host.system.vendor)}, {"model", json_or_null(host.system.model)}}},
        {"os", os_json(host.os)},
        {"cpu", cpu_json(host.cpu)},
        {"memory", with_capacity({}, host.memory)},
        {"gpus", gpus_json(host.gpus)},
        {"va", nullptr},
        {"disk", host.disk ? with_capacity({{"fsType", json_or_null(host.file_system)}}, host.disk) : Json()},
        {"ffmpeg",
         {{"source", ffmpeg.source},
          {"version", json_or_null(ffmpeg.version)},
          {"skipped", json_or_null(ffmpeg.skipped)}}},
        {"encoder", encoder_json(encoder, host.gpus)},
        {"window",
         window ? Json{{"backend", window->backend}, {"adapter", window->adapter}, {"software", window->software}}
                : Json()},
    };
}

void log_machine_summary(const Logger& log, const MachineInfo& machine) {
    const auto& host = machine.host;
    log.info("[Machine] {}; {}; GPU {}; ffmpeg {} {}{}", processor_summary(host), system_summary(host.os),
             gpu_summary(host.gpus), machine.ffmpeg.version.value_or("unknown version"), machine.ffmpeg.source,
             host.disk
                 ? fmt::format("; disk {:.1f} of {:.1f} GiB free", in_gib(host.disk->free), in_gib(host.disk->total))
                 : "");

    // libx264 encodes on the CPU, so it is worth a warning when a GPU from a known vendor is
    // present. Without such a GPU it is the expected choice, and nothing is logged.
    if (const auto reason = hw_expected_reason(host.gpus); reason && machine.encoder.selected == "libx264")
        log.warn("[Encoder] software fallback: libx264 although {}", *reason);
}

}  // namespace mavlix::app
