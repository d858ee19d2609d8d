#include "host/system_facts.h"

#include "base/text.h"
#include "host/environment.h"
#include "host/hardware_names.h"
#include "host/windows/win32.h"

#include <algorithm>
#include <array>

namespace mavlix::host {
namespace {

const std::wstring os_key = LR"(SOFTWARE\Microsoft\Windows NT\CurrentVersion)";
const std::wstring bios_key = LR"(HARDWARE\DESCRIPTION\System\BIOS)";
const std::wstring cpu_key = LR"(HARDWARE\DESCRIPTION\System\CentralProcessor\0)";
const std::wstring adapters_key = LR"(SYSTEM\CurrentControlSet\Control\Class\{4d36e968-e325-11ce-bfc1-08002be10318})";

bool read_reg(const std::wstring& key, const wchar_t* name, DWORD type, void* into, DWORD room) {
    return ::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, type | RRF_SUBKEY_WOW6464KEY, nullptr, into, &room) ==
           ERROR_SUCCESS;
}

std::optional<std::string> read_reg_text(const std::wstring& key, const wchar_t* name) {
    std::array<wchar_t, 512> text{};
    if (!read_reg(key, name, RRF_RT_REG_SZ, text.data(), sizeof text)) return std::nullopt;
    return to_utf8(text.data());
}

std::optional<DWORD> read_reg_dword(const std::wstring& key, const wchar_t* name) {
    DWORD number{};
    if (!read_reg(key, name, RRF_RT_REG_DWORD, &number, sizeof number)) return std::nullopt;
    return number;
}

std::optional<std::string> trimmed(std::optional<std::string> text) {
    if (!text) return text;
    return std::string{trim(*text)};
}

unsigned windows_build_number() {
    return parse_integer<unsigned>(trim(read_reg_text(os_key, L"CurrentBuildNumber").value_or(""))).value_or(0);
}

std::optional<std::string> product_name(std::string_view service_pack) {
    const auto name = read_reg_text(os_key, L"ProductName");
    if (!name) return name;
    return windows_product_name(*name, windows_build_number(), service_pack);
}

}  // namespace

OsInfo read_os() {
    OsInfo os{.name = product_name(""), .version = read_reg_text(os_key, L"DisplayVersion")};
    os.pretty = os.name && os.version ? fmt::format("{} {}", *os.name, *os.version) : os.name;
    if (const auto build = windows_build_number(); build != 0) {
        os.kernel = fmt::format("{}.{}.{}", read_reg_dword(os_key, L"CurrentMajorVersionNumber").value_or(10),
                                read_reg_dword(os_key, L"CurrentMinorVersionNumber").value_or(0), build);
        if (const auto revision = read_reg_dword(os_key, L"UBR")) *os.kernel += fmt::format(".{}", *revision);
    }
    return os;
}

namespace {

std::optional<unsigned> count_cores() {
    using Record = SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX;
    DWORD size = 0;
    ::GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &size);
    std::vector<std::byte> records(size);
    const auto record_at = [&](DWORD offset) { return reinterpret_cast<Record*>(records.data() + offset); };
    if (size == 0 || !::GetLogicalProcessorInformationEx(RelationProcessorCore, record_at(0), &size))
        return std::nullopt;

    unsigned cores = 0;
    for (DWORD at = 0; at + offsetof(Record, Processor) <= size && record_at(at)->Size != 0; at += record_at(at)->Size)
        ++cores;
    return cores;
}

}  // namespace

CpuInfo read_cpu() {
    CpuInfo cpu{.model = trimmed(read_reg_text(cpu_key, L"ProcessorNameString")),
                .vendor = read_reg_text(cpu_key, L"VendorIdentifier"),
                .cores = count_cores()};
    if (const auto threads = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS); threads != 0) cpu.threads = threads;
    return cpu;
}

namespace {

std::optional<GpuInfo> read_gpu(const std::wstring& key) {
    const auto name = read_reg_text(key, L"DriverDesc");
    if (!name) return std::nullopt;
    const auto pci_id = pci_id_from_pnp_id(read_reg_text(key, L"MatchingDeviceId").value_or(""));
    return GpuInfo{.pci_id = pci_id,
                   .vendor = gpu_vendor(pci_id.value_or("").substr(0, 4)),
                   .name = name,
                   .driver = read_reg_text(key, L"ProviderName"),
                   .driver_version = read_reg_text(key, L"DriverVersion"),
                   .software = !pci_id || name->starts_with("Microsoft Basic") || name->contains("Remote Display")};
}

}  // namespace

std::vector<GpuInfo> read_gpus() {
    HKEY adapters{};
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, adapters_key.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | KEY_WOW64_64KEY,
                        &adapters) != ERROR_SUCCESS)
        return {};

    std::vector<GpuInfo> gpus;
    std::array<wchar_t, 256> subkey{};
    for (DWORD index = 0; ::RegEnumKeyW(adapters, index, subkey.data(), subkey.size()) == ERROR_SUCCESS; ++index) {
        const auto name = to_utf8(subkey.data());
        if (name.size() != 4 || !std::ranges::all_of(name, is_digit)) continue;
        if (auto gpu = read_gpu(adapters_key + L'\\' + subkey.data())) gpus.push_back(std::move(*gpu));
    }
    ::RegCloseKey(adapters);
    return gpus;
}

std::optional<std::string> file_system_of(const std::filesystem::path& directory) {
    std::array<wchar_t, MAX_PATH + 1> root{}, name{};
    if (!::GetVolumePathNameW(directory.c_str(), root.data(), root.size()) ||
        !::GetVolumeInformationW(root.data(), nullptr, 0, nullptr, nullptr, nullptr, name.data(), name.size()) ||
        name.front() == 0)
        return std::nullopt;
    return to_utf8(name.data());
}

SystemInfo read_system() {
    return {trimmed(read_reg_text(bios_key, L"SystemManufacturer")),
            trimmed(read_reg_text(bios_key, L"SystemProductName"))};
}

const std::string_view platform_name = "win32";
const std::string_view arch_name = "x64";

const HostNames& os_and_cpu_names() {
    static const HostNames names{product_name(read_reg_text(os_key, L"CSDVersion").value_or("")),
                                 read_reg_text(cpu_key, L"ProcessorNameString")};
    return names;
}

std::optional<std::string> home_directory() { return env("USERPROFILE"); }

}  // namespace mavlix::host
