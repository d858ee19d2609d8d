#include "app/machine/machine_id.h"
#include "app/machine/machine_slot.h"
#include "host/files.h"
#include "support/captured_log.h"
#include "support/scratch_dir.h"

#include <gmock/gmock.h>

namespace mavlix::app {
namespace {

using ::testing::ElementsAre;

TEST(MachineId, IsKeptOnceMadeAndReplacedWhenDamaged) {
    const test::ScratchDir dir;
    ASSERT_TRUE(host::write_file(dir / "machine.json", R"({"machineId":"too-short"})"));
    const auto id = load_machine_id(dir.path());
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(load_machine_id(dir.path()), id);
}

TEST(MachineInfo, SummaryWarnsOfAnIdleGraphicsCard) {
    const MachineInfo machine{
        .host = {.os = {.name = "Windows 11", .version = "23H2", .kernel = "10.0"},
                 .cpu = {.cores = 6, .threads = 12},
                 .memory = {{17'115'000'000, 0}},
                 .gpus = {{.vendor = "nvidia", .software = true}, {.pci_id = "8086:46a6", .vendor = "intel"}},
                 .disk = {{4ULL << 30U, 1ULL << 29U}}},
        .ffmpeg = {.source = "system"},
        .encoder = {.selected = "libx264"},
    };
    const test::CapturedLog log;
    log_machine_summary(log.logger(), machine);
    EXPECT_THAT(log.lines(),
                ElementsAre("[Machine] unknown CPU, 6 cores/12 threads, 15.9 GiB; Windows 11 23H2, kernel 10.0; "
                            "GPU nvidia + intel 8086:46a6; ffmpeg unknown version system; disk 0.5 of 4.0 GiB free",
                            "[Encoder] software fallback: libx264 although an intel GPU is present (8086:46a6)"));
}

TEST(MachineInfo, FreeTextsLeaveWithoutHomeOrSecrets) {
    EXPECT_EQ(sanitize_field(" /home/ann/ffmpeg: rtsp://a:pw@cam ", "/home/ann"), "~/ffmpeg: rtsp://a:****@cam");
    EXPECT_EQ(sanitize_field(std::string(299, 'x') + "éé"), std::string(299, 'x') + "é");
}

TEST(MachineSlot, PairsTheRecordWithAWindowThatReportedFirst) {
    MachineSlot slot;
    slot.note_ui_renderer(test::CapturedLog{}.logger(), "OpenGL", "LLVMpipe (LLVM 15)");
    EXPECT_FALSE(slot.get());
    slot.set({});
    EXPECT_EQ(json_text(machine_json(*slot.get())["window"]),
              R"j({"backend":"OpenGL","adapter":"LLVMpipe (LLVM 15)","software":true})j");
}

}  // namespace
}  // namespace mavlix::app
