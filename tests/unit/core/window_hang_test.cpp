/*
 * Checks the verdict on a window that was asked to read its link: nothing unread, or an unknown
 * amount, counts as reading however long ago it was asked, while anything left unread is tolerated
 * until five seconds have passed.
 */
#include "core/window_hang.h"

#include <gtest/gtest.h>

namespace mavlix::core {
namespace {

TEST(WindowHang, OnlyAWindowThatLeavesItsLinkUnreadThroughTheLimitHangs) {
    const Instant asked{};
    using enum WindowHang::Verdict;
    const struct {
        std::optional<std::size_t> unread;
        Duration since_asked;
        WindowHang::Verdict verdict;
    } cases[]{
        {0, 1h, Reads}, {std::nullopt, 1h, Reads}, {1, 1s, LookAgain}, {1, 4'999ms, LookAgain}, {1, 5s, Hangs},
    };
    for (const auto& [unread, since_asked, verdict] : cases)
        EXPECT_EQ(WindowHang{asked}.on_look(unread, asked + since_asked), verdict)
            << unread.value_or(99) << " " << since_asked.count();
}

}  // namespace
}  // namespace mavlix::core
