/*
 * Checks that text is UTF-8 in the program and UTF-16 at the system, for paths both ways and for
 * reading the environment. The sample ends in an emoji that takes two UTF-16 units. A variable set
 * to null is removed and reads as absent.
 */
#include "host/windows/win32.h"

#include "host/environment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace mavlix::host {
namespace {

TEST(WindowsText, IsUtf8InsideAndWideAtTheSystem) {
    const std::string utf8 = "Pádel 球 🎾";
    const std::wstring wide = L"Pádel 球 🎾";

    EXPECT_EQ(std::filesystem::path{utf8}.native(), wide);
    EXPECT_EQ(std::filesystem::path{wide}.string(), utf8);

    ::SetEnvironmentVariableW(L"MAVLIX_TEST_TEXT", wide.c_str());
    EXPECT_EQ(env("MAVLIX_TEST_TEXT"), utf8);
    ::SetEnvironmentVariableW(L"MAVLIX_TEST_TEXT", nullptr);
    EXPECT_EQ(env("MAVLIX_TEST_TEXT"), std::nullopt);
}

}  // namespace
}  // namespace mavlix::host
