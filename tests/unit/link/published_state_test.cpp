#include "link/published_state.h"

#include "link/wire/messages.h"

#include <gtest/gtest.h>

namespace mavlix::link {
namespace {

TEST(PublishedState, MakesAnEditionOnlyOfAStateThatDiffers) {
    UiState ui;
    PublishedState published{ui};
    const auto first = published.latest();
    EXPECT_EQ(first.number, 1u);
    EXPECT_EQ(*first.body, encode_snapshot(ui.snapshot()));

    EXPECT_EQ(published.latest().body, first.body) << "nothing changed, so nothing is copied or written again";
    ui.set_protocol("");
    EXPECT_EQ(published.latest().body, first.body) << "a change to what was there already";

    ui.set_protocol("UDP");
    const auto second = published.latest();
    EXPECT_EQ(second.number, 2u);
    EXPECT_EQ(decode_snapshot(*second.body), ui.snapshot());
}

}  // namespace
}  // namespace mavlix::link
