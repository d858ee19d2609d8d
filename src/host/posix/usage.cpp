/*
 * Reads memory, processor and process figures from the text files under /proc, and gives nothing
 * when a file cannot be read or is too short. The processor and process times are running totals,
 * so a load comes from the difference between two readings.
 */
#include "host/usage.h"

#include "base/text.h"
#include "host/posix/system_files.h"

#include <malloc.h>
#include <unistd.h>

#include <sstream>

namespace mavlix::host {

std::optional<Capacity> memory_status() {
    const auto table = read_system_file("/proc/meminfo").value_or("");
    // The unit is cut off before parsing: "2048 kB" is read as 2048 and returned as 2097152 bytes.
    const auto kibibytes = [&](std::string_view name) {
        return parse_integer<std::uint64_t>(replace_all(value_named(table, name, ':').value_or(""), " kB", ""));
    };
    const auto total = kibibytes("MemTotal");
    const auto available = kibibytes("MemAvailable");
    if (!total || !available) return std::nullopt;
    return Capacity{*total * 1024, *available * 1024};
}

std::optional<SystemTimes> system_times() {
    std::istringstream all_processors{read_system_file("/proc/stat").value_or("")};
    std::string label;
    // The first line sums all processors. The guest times that follow these eight are left unread,
    // because the kernel has already counted them in user and nice.
    std::uint64_t user{}, nice{}, system{}, idle{}, io_wait{}, irq{}, soft_irq{}, stolen{};
    if (!(all_processors >> label >> user >> nice >> system >> idle >> io_wait >> irq >> soft_irq >> stolen))
        return std::nullopt;
    const auto busy = user + nice + system + irq + soft_irq + stolen;
    return SystemTimes{busy, busy + idle + io_wait};
}

std::optional<ProcessUsage> process_usage(ProcessId id) {
    // Counted from the closing bracket of the program's name, which may itself hold blanks.
    constexpr std::size_t user_ticks = 12, system_ticks = 13, resident_pages = 22;

    const auto status = read_system_file(fmt::format("/proc/{}/stat", id));
    if (!status) return std::nullopt;
    // The text after the bracket starts with a blank, so column 0 is empty and column 1 is the
    // state, the file's third field. The user time, field 14, is therefore column 12.
    const auto columns = split(std::string_view{*status}.substr(status->rfind(')') + 1), ' ');
    if (columns.size() <= resident_pages) return std::nullopt;

    const auto number = [&](std::size_t column) { return parse_integer<std::int64_t>(columns[column]).value_or(0); };
    // Multiplying before dividing keeps the fraction of a second: 250 ticks at 100 a second give
    // 2500 ms.
    return ProcessUsage{Duration{(number(user_ticks) + number(system_ticks)) * 1000 / ::sysconf(_SC_CLK_TCK)},
                        static_cast<std::uint64_t>(number(resident_pages) * ::sysconf(_SC_PAGESIZE))};
}

void return_free_memory() { ::malloc_trim(0); }

}  // namespace mavlix::host
