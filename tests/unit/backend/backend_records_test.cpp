/*
 * Checks the readers that turn backend JSON into records: which defaults fill absent keys, which
 * keys are required, and which entries are skipped.
 */
#include <gtest/gtest.h>

#include "backend/backend_records.h"

namespace quelvane {
namespace {

// An empty object gives email "", plan "free", max_secs 0, max_concurrent 1 and no file transfer.
// Extra keys such as "x" are ignored.
TEST(BackendRecords, UserInfoDefaultsForAbsentKeys) {
    const UserInfo bare = read_user_info(Json::object());
    EXPECT_EQ(bare.email, "");
    EXPECT_EQ(bare.plan, "free");
    EXPECT_EQ(bare.limits.max_secs, 0);
    EXPECT_EQ(bare.limits.max_concurrent, 1);
    EXPECT_FALSE(bare.limits.file_transfer);

    const UserInfo full = read_user_info(Json::parse(
        R"({"email": "a@b", "plan": "pro", "limits": {"max_secs": 3600, "max_concurrent": 3, "file_transfer": true}, "x": 1})"));
    EXPECT_EQ(full.email, "a@b");
    EXPECT_EQ(full.plan, "pro");
    EXPECT_EQ(full.limits.max_secs, 3600);
    EXPECT_EQ(full.limits.max_concurrent, 3);
    EXPECT_TRUE(full.limits.file_transfer);
}

// Both readers return an empty optional when their key is missing, and an array input counts as
// missing too. A room answer without a plan defaults to "free".
TEST(BackendRecords, LoginAndRoomAnswersNeedTheirKey) {
    EXPECT_EQ(read_access_token(Json::parse(R"({"access_token": "t"})")), "t");
    EXPECT_FALSE(read_access_token(Json::parse(R"({"token": "t"})")));
    EXPECT_FALSE(read_access_token(Json::parse("[]")));
    const auto room = read_room_creation(Json::parse(R"({"room_code": "123456"})"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->room_code, "123456");
    EXPECT_EQ(room->plan, "free");
    EXPECT_FALSE(read_room_creation(Json::parse(R"({"plan": "pro"})")));
}

// The non-object entry 5 is dropped, so three entries give two records. Missing names and
// platforms become "-", a null date becomes "" and a missing count becomes 0. An object instead of
// an array gives no records.
TEST(BackendRecords, DeviceHistoryDefaultsAndNullDate) {
    const auto records = read_device_history(Json::parse(
        R"([{"last_seen_at": null}, 5, {"device_name": "PC", "platform": "Linux", "last_seen_at": "2026-01-01T00:00:00+00:00", "session_count": 4}])"));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].device_name, "-");
    EXPECT_EQ(records[0].platform, "-");
    EXPECT_EQ(records[0].last_seen_at, "");
    EXPECT_EQ(records[0].session_count, 0);
    EXPECT_EQ(records[1].device_name, "PC");
    EXPECT_EQ(records[1].last_seen_at, "2026-01-01T00:00:00+00:00");
    EXPECT_EQ(records[1].session_count, 4);
    EXPECT_TRUE(read_device_history(Json::object()).empty());
}

}  // namespace
}  // namespace quelvane
