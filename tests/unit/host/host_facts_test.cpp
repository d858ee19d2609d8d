/*
 * Checks facts gathered from the running system by relations that hold on different machines, and
 * the reading of hardware and Windows names by fixed texts.
 */
#include "host/host_facts.h"

#include "host/hardware_names.h"
#include "host/usage.h"

#include <gtest/gtest.h>

namespace mavlix::host {
namespace {

TEST(HostFacts, AreReadFromThisMachine) {
    const auto facts = collect_host_facts(std::filesystem::temp_directory_path());
    EXPECT_TRUE(facts.os.pretty && facts.os.kernel && facts.cpu.model && facts.file_system);
    EXPECT_GE(facts.cpu.threads.value(), facts.cpu.cores.value());
    EXPECT_GT(facts.memory.value().total, facts.memory->free);
    EXPECT_GT(facts.disk.value().total, facts.disk->free);
    EXPECT_GT(system_times().value().total, 0);
    EXPECT_GT(process_usage(process_id()).value().resident_bytes, 1 << 20);
    EXPECT_FALSE(process_usage(0x7FFF'FFF0));
}

TEST(HardwareNames, AreReadFromWindowsIds) {
    EXPECT_EQ(pci_id_from_pnp_id(R"(PCI\VEN_10DE&DEV_2484&SUBSYS_0)"), "10de:2484");
    // A device off the PCI bus, a vendor id of two digits, and an id without a device are refused.
    for (const auto* id : {R"(ROOT\BasicDisplay)", R"(PCI\VEN_10&VEN_10DE&DEV_2484)", R"(PCI\VEN_10DE)"})
        EXPECT_EQ(pci_id_from_pnp_id(id), std::nullopt) << id;
    EXPECT_EQ(gpu_vendor("0x10DE\n"), "nvidia");
    // Build 22000 is where Windows 11 begins, although the product name passed in still says 10;
    // 21999 keeps the name, and a service pack is appended.
    EXPECT_EQ(windows_product_name("Windows 10 Pro", 22'000, ""), "Windows 11 Pro");
    EXPECT_EQ(windows_product_name("Windows 10 Pro", 21'999, "SP1"), "Windows 10 Pro SP1");
}

}  // namespace
}  // namespace mavlix::host
