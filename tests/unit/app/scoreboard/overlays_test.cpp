#include "app/scoreboard/overlays.h"

#include "base/channel.h"
#include "support/captured_log.h"
#include "support/http_server.h"
#include "support/png_files.h"
#include "support/tasks.h"

#include <gtest/gtest.h>

namespace mavlix::app {
namespace {

/// Overlays whose reports can be awaited.
struct Rig {
    Executor strand;
    Channel<Result<core::PictureSize>> reports = make_channel<Result<core::PictureSize>>(unbounded);
    Overlays overlays{strand, test::CapturedLog{}.logger(),
                      [this](const auto& report) { reports.sender.try_send(report.size); }};

    Task<Result<core::PictureSize>> attach(const test::HttpServer& server) {
        overlays.attach("s", server.url("/overlay.png"));
        co_return *co_await reports.receiver.next();
    }
};

TEST(Overlays, APipeRepeatsTheNewestFrameUntilItsSessionEnds) {
    test::run([]() -> Task<> {
        const test::HttpServer server{{.body = test::png::upper_case()}, {.body = test::png::lower_case()}};
        Rig rig{co_await this_strand};
        EXPECT_EQ(co_await rig.attach(server), (core::PictureSize{1, 1}));

        const auto address = host::loopback(rig.overlays.open_pipe("s").value().port);
        auto reader = (co_await host::connect_to(address)).value();
        EXPECT_EQ(co_await host::read_exactly(reader, 8), "BGRABGRA");
        EXPECT_FALSE(co_await host::connect_to(address));

        rig.overlays.refresh("s", "later");
        Result<std::string> frame = "BGRA";
        while (frame == "BGRA") frame = co_await host::read_exactly(reader, 4);
        EXPECT_EQ(frame, "bgra");

        rig.overlays.detach("s");
        while (frame) frame = co_await host::read_exactly(reader, 4);
        EXPECT_FALSE(rig.overlays.open_pipe("s"));
    }());
}

TEST(Overlays, SaysWhyAPictureIsOfNoUse) {
    test::run([]() -> Task<> {
        const std::pair<test::Reply, const char*> cases[]{
            {{.status = 403, .body = test::png::upper_case()}, "Overlay image request failed (403)"},
            {{}, "Overlay image response was empty"},
            {{.body = "<html>"}, "Overlay image could not be decoded"},
            {{.body = test::png::huge()}, "Overlay image dimensions were invalid"},
        };
        Rig rig{co_await this_strand};
        for (const auto& [reply, reason] : cases) {
            EXPECT_EQ(co_await rig.attach(test::HttpServer{reply}), fail(reason));
            EXPECT_FALSE(rig.overlays.open_pipe("s"));
        }
    }());
}

}  // namespace
}  // namespace mavlix::app
