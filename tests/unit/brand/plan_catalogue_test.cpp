/*
 * Checks the plan text helpers. format_limit_text turns seconds into whole minutes, or "Sinirsiz"
 * for values of zero or below. get_plan_meta falls back to the Free entry for any id it does not
 * know. plan_summary joins title, price, duration and concurrency with " | ", and concurrency
 * defaults to 1.
 */
#include "brand/plan_catalogue.h"

#include <gtest/gtest.h>

namespace quelvane::brand {
namespace {

TEST(FormatLimitText, WholeMinutesOrUnlimited) {
    // Minutes are truncated: 119 seconds is 1 minute 59 seconds, so it gives "1 dk", and 59 gives
    // "0 dk" rather than unlimited.
    const std::pair<long long, const char*> cases[] = {
        {0, "Sinirsiz"}, {-1, "Sinirsiz"}, {-3600, "Sinirsiz"}, {59, "0 dk"},
        {60, "1 dk"},    {119, "1 dk"},    {900, "15 dk"},      {7200, "120 dk"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(format_limit_text(seconds), text) << seconds;
}

TEST(GetPlanMeta, KnownIdsAndFallbackToFree) {
    EXPECT_EQ(get_plan_meta("pro").title, "Pro");
    EXPECT_EQ(get_plan_meta("enterprise").price, "Ozel fiyat");
    EXPECT_EQ(get_plan_meta("starter").sales,
              "Saatlik destek, kurulum ve bakim hizmetlerini paketleyebilirsiniz.");
    // Lookup is exact, so non-strings, the empty string and "PRO" in upper case all fall back to
    // Free.
    for (const Json& id : {Json("gold"), Json(nullptr), Json(3), Json(""), Json("PRO")}) {
        EXPECT_EQ(get_plan_meta(id).title, "Free") << id.dump();
    }
}

struct SummaryCase {
    Json plan;
    Json limits;
    std::string expected;
};

TEST(PlanSummary, FillsTitlePriceDurationAndConcurrency) {
    // A max_secs of 1e300 expects 153722867280912930 minutes, which is 9223372036854775807 (the
    // largest long long) divided by 60, so an out-of-range double clamps rather than overflows.
    // 90.9 seconds truncates to 1 minute. An unknown plan such as "platinum" and extra keys such
    // as file_transfer leave the format unchanged.
    const SummaryCase cases[] = {
        {"pro", Json::parse(R"({"max_secs": 900, "max_concurrent": 2})"),
         "Pro | 349 TL/ay | Sure: 15 dk | Es zamanli oturum: 2"},
        {"platinum", Json::object(), "Free | 0 TL | Sure: Sinirsiz | Es zamanli oturum: 1"},
        {nullptr, Json::object(), "Free | 0 TL | Sure: Sinirsiz | Es zamanli oturum: 1"},
        {"enterprise", Json::parse(R"({"max_secs": 0, "max_concurrent": 10, "file_transfer": true})"),
         "Enterprise | Ozel fiyat | Sure: Sinirsiz | Es zamanli oturum: 10"},
        {"starter", Json::parse(R"({"max_secs": -5})"),
         "Starter | 149 TL/ay | Sure: Sinirsiz | Es zamanli oturum: 1"},
        // Null or non-numeric limits read as absent rather than failing.
        {"pro", Json::parse(R"({"max_secs": null, "max_concurrent": null})"),
         "Pro | 349 TL/ay | Sure: Sinirsiz | Es zamanli oturum: 1"},
        {"pro", Json::parse(R"({"max_secs": "900", "max_concurrent": "2"})"),
         "Pro | 349 TL/ay | Sure: Sinirsiz | Es zamanli oturum: 1"},
        {"pro", Json::parse(R"({"max_secs": true, "max_concurrent": [2]})"),
         "Pro | 349 TL/ay | Sure: Sinirsiz | Es zamanli oturum: 1"},
        {"pro", Json::parse(R"({"max_secs": 1e300, "max_concurrent": 3})"),
         "Pro | 349 TL/ay | Sure: 153722867280912930 dk | Es zamanli oturum: 3"},
        {"pro", Json::parse(R"({"max_secs": 90.9})"),
         "Pro | 349 TL/ay | Sure: 1 dk | Es zamanli oturum: 1"},
        {"free", Json(nullptr), "Free | 0 TL | Sure: Sinirsiz | Es zamanli oturum: 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plan_summary(c.plan, c.limits), c.expected) << c.plan.dump() << " " << c.limits.dump();
    }
}

}  // namespace
}  // namespace quelvane::brand
