#include "base/uuid.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

namespace mavlix {
namespace {

TEST(Uuid, CarriesItsVersionItsVariantAndItsTime) {
    const std::string tail = "[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";
    EXPECT_TRUE(RE2::FullMatch(random_uuid(), "[0-9a-f]{8}-[0-9a-f]{4}-4" + tail));
    EXPECT_TRUE(RE2::FullMatch(time_ordered_uuid(from_unix_ms(0x0192'8a7b'fc0d)), "01928a7b-fc0d-7" + tail));
}

}  // namespace
}  // namespace mavlix
