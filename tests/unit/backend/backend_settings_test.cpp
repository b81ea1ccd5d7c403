/*
 * Checks how backend settings are taken from environment variables and kept.
 */
#include <gtest/gtest.h>

#include "backend/backend_settings.h"

namespace quelvane {
namespace {

// Only a null pointer, meaning an unset variable, falls back to the default. Empty and
// space-padded values are returned untouched.
TEST(BackendSettings, PresentVariableWinsEvenWhenEmpty) {
    EXPECT_EQ(setting_from_env(nullptr, "http://default"), "http://default");
    EXPECT_EQ(setting_from_env("", "http://default"), "");
    EXPECT_EQ(setting_from_env(" http://x/ ", "http://default"), " http://x/ ");
}

// The first read is cached, so setting the variable later changes nothing, and each call returns a
// reference to the same string.
TEST(BackendSettings, ValuesAreReadOnceAndKept) {
    const std::string first = backend_url();
    ::setenv("QUELVANE_REMOTE_BACKEND_URL", "http://changed.invalid", 1);
    EXPECT_EQ(backend_url(), first);
    EXPECT_EQ(&backend_url(), &backend_url());
    ::unsetenv("QUELVANE_REMOTE_BACKEND_URL");
}

}  // namespace
}  // namespace quelvane
