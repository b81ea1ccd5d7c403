// The whole Google flow against the server's development stand-in for the auth service:
// authorize page -> redirect to the loopback callback -> token post -> get_me with that token.
#include <gtest/gtest.h>

#include <thread>

#include "account/google_sign_in.h"
#include "backend/backend_client.h"
#include "backend/backend_records.h"
#include "headless_chromium.h"
#include "support/fixture.h"

namespace quelvane {
namespace {


TEST(GoogleDevAuthE2E, BrowserFlowEndsWithAWorkingToken) {
    test::Backend server({"--dev-auth"});
    std::thread browser;
    GoogleSignInOptions options;
    options.timeout = std::chrono::seconds(60);
    options.auth_base = server.http_base();
    options.open_browser = [&](const std::string& url) {
        // The stand-in picks the account named in the address without a click.
        browser = std::thread([url] { testing::chromium_dump_dom(url + "&email=e2e.google%40example.com"); });
    };
    GoogleSignInResult result;
    try {
        result = login_with_google(options);
    } catch (...) {
        if (browser.joinable()) browser.join();
        throw;
    }
    browser.join();
    ASSERT_FALSE(result.access_token.empty());
    const UserInfo me = read_user_info(BackendClient(server.http_base()).get_me(result.access_token));
    EXPECT_EQ(me.email, "e2e.google@example.com");
    EXPECT_EQ(me.plan, "free");
}

}  // namespace
}  // namespace quelvane
