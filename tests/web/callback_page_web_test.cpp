/*
 * Loads the sign-in callback page in headless Chromium against a SignInRun. It then checks what
 * the run took from the URL fragment and the completion text that the page leaves in the DOM.
 */
#include <gtest/gtest.h>

#include "headless_chromium.h"
#include "sign_in_run.h"

namespace quelvane {
namespace {

using testing::SignInRun;

const std::string kDone = "Giriş tamamlandı. Bu pencereyi kapatabilirsiniz.";

TEST(CallbackPageInChromium, PostsTheFragmentAndShowsCompletion) {
    SignInRun run(std::chrono::seconds(60));
    ASSERT_NE(run.port(), 0);
    // Where the auth service sends the browser back: the tokens ride in the fragment.
    const std::string dom = testing::chromium_dump_dom(
        run.callback_base() + "/auth/callback#access_token=first&refresh_token=r%2B1+2&provider_token=p%C3%BC"
                              "&expires_in=3600&access_token=tok-2");
    const GoogleSignInResult result = run.result();
    EXPECT_EQ(result.access_token, "tok-2") << "a later pair wins";
    EXPECT_EQ(result.refresh_token, "r+1 2");
    EXPECT_EQ(result.provider_token, "p\xc3\xbc");
    EXPECT_EQ(result.provider_refresh_token, "");
    EXPECT_NE(dom.find(kDone), std::string::npos) << dom;
    EXPECT_NE(dom.find("<title>Quelvane Google Giris</title>"), std::string::npos);
}

TEST(CallbackPageInChromium, EmptyFragmentStillThanksButSignInFails) {
    SignInRun run(std::chrono::seconds(60));
    ASSERT_NE(run.port(), 0);
    const std::string dom = testing::chromium_dump_dom(run.callback_base() + "/auth/callback");
    // With no fragment the run reports a failure, yet the page still shows kDone.
    EXPECT_EQ(run.failure(), "Google token alinamadi.");
    EXPECT_NE(dom.find(kDone), std::string::npos) << dom;
}

}  // namespace
}  // namespace quelvane
