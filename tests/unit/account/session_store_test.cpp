/*
 * Runs the session store against a fresh temporary folder that each case sets as APPDATA, removing
 * it afterwards. The cases check the folder and file modes, the one-line JSON format and its round
 * trip, the fallback to HOME, the errors raised, and that a killed or competing writer always
 * leaves one whole record.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "account/session_store.h"

namespace quelvane {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as raw bytes, an empty string if it cannot be opened.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Keeps only the permission bits; if stat fails the zeroed struct gives 0.
unsigned mode_of(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class SessionStore : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array; its result
        // is copied into root_ at once.
        char pattern[] = "/tmp/session-store-XXXXXX";
        root_ = ::mkdtemp(pattern);
        // AppData/Roaming is not created here; the store has to make it.
        appdata_ = root_ / "AppData" / "Roaming";
        ::setenv("APPDATA", appdata_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("APPDATA");
        fs::remove_all(root_);
    }
    fs::path folder() const { return appdata_ / "QuelvaneRemote"; }
    fs::path file() const { return folder() / "session.json"; }

    fs::path root_;
    fs::path appdata_;
};

TEST_F(SessionStore, FirstStartCreatesAPrivateFolderAndLoadsNothing) {
    // A umask of 0 would leave new folders open, so 0700 here shows the store sets the mode
    // itself.
    const mode_t old_mask = ::umask(0);  // even a permissive umask leaves the folder private
    const Json loaded = load_saved_session();
    ::umask(old_mask);
    EXPECT_EQ(loaded, Json::object());
    ASSERT_TRUE(fs::is_directory(folder()));
    EXPECT_EQ(session_file(), file());
    EXPECT_EQ(mode_of(folder()), 0700u);
    EXPECT_EQ(mode_of(appdata_), 0700u);
}

TEST_F(SessionStore, EmptyAppdataFallsBackToHome) {
    ::setenv("APPDATA", "", 1);
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    ::setenv("HOME", root_.c_str(), 1);
    save_session("tok", "a@b.c");
    const bool in_home = fs::exists(root_ / "QuelvaneRemote" / "session.json");
    ::setenv("HOME", saved_home.c_str(), 1);
    EXPECT_TRUE(in_home);
}

TEST_F(SessionStore, WritesOneAsciiLineAndReadsItBack) {
    const mode_t old_mask = ::umask(0);
    save_session("tok-1", "first@example.com");
    save_session("tok-\"2\"", "g\xc3\xbcl@example.com");
    ::umask(old_mask);
    EXPECT_EQ(read_file(file()), R"({"access_token": "tok-\"2\"", "email": "g\u00fcl@example.com"})");
    EXPECT_EQ(mode_of(file()), 0600u);
    EXPECT_EQ(mode_of(folder()), 0700u);
    const Json loaded = load_saved_session();
    EXPECT_EQ(loaded["access_token"], "tok-\"2\"");
    EXPECT_EQ(loaded["email"], "g\xc3\xbcl@example.com");
    EXPECT_EQ(loaded.size(), 2u);
    // Exactly one entry shows no temporary file outlives the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1) << "no temp file left";
}

TEST_F(SessionStore, AnythingButAJsonObjectLoadsAsEmpty) {
    // The first load creates the folder, so write_file can create the file.
    load_saved_session();
    // An array, a number, null, a truncated object, an empty file and bytes that are not valid
    // UTF-8 must all load as an empty object.
    for (const std::string content : {"[1, 2]", "42", "null", "{\"access_token\": ", "", "\xff\xfe{}",
                                      "{\"email\": \"\xff\"}"}) {
        write_file(file(), content);
        EXPECT_EQ(load_saved_session(), Json::object()) << content;
    }
}

TEST_F(SessionStore, ExtraKeysAreKept) {
    load_saved_session();
    write_file(file(), R"({"access_token": "t", "email": "e", "theme": "dark", "n": [1]})");
    const Json loaded = load_saved_session();
    EXPECT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded["theme"], "dark");
}

TEST_F(SessionStore, ClearRemovesTheFileAndIsQuietWithoutOne) {
    // Clearing with no file must not throw, and still creates the folder.
    clear_session();
    EXPECT_TRUE(fs::is_directory(folder()));
    EXPECT_FALSE(fs::exists(file()));
    save_session("t", "e");
    clear_session();
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_EQ(load_saved_session(), Json::object());
}

TEST_F(SessionStore, LoosePermissionsOfAnOldFolderAreTightened) {
    fs::create_directories(folder());
    ::chmod(folder().c_str(), 0755);
    save_session("t");
    EXPECT_EQ(mode_of(folder()), 0700u);
}

TEST_F(SessionStore, FailuresCarryTheSystemMessage) {
    // A folder where the file should be: the final rename fails.
    fs::create_directories(file());
    try {
        save_session("t", "e");
        FAIL() << "save_session succeeded";
    } catch (const SessionError& e) {
        EXPECT_NE(std::string(e.what()).find("session.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("directory"), std::string::npos) << e.what();
    }
    // The only entry left is that directory, so the temporary file was removed.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator()), 1) << "temp file removed";
    fs::remove_all(file());

    // A plain file where the folder should be: save and clear fail, load gives the empty record.
    fs::remove_all(folder());
    write_file(folder(), "x");
    EXPECT_THROW(save_session("t"), SessionError);
    EXPECT_THROW(clear_session(), SessionError);
    EXPECT_EQ(load_saved_session(), Json::object());
}

TEST_F(SessionStore, AKilledWriterNeverLeavesABrokenFile) {
    // Two-hundred-thousand-byte tokens make each save long enough for the kill to land in the
    // middle of one.
    const std::string token_a(200000, 'a');
    const std::string token_b(200000, 'b');
    save_session(token_a, "a");
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves forever, alternating tokens, until it is killed; it never leaves
            // this loop.
            for (int i = 0;; ++i) save_session(i % 2 ? token_a : token_b, i % 2 ? "a" : "b");
        }
        // Waits 1 ms in round 0 up to 34 ms in round 11, so kills land at many points of a write.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + round * 3));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Json loaded = load_saved_session();
        ASSERT_TRUE(loaded.contains("email")) << "round " << round;
        // The email picks the token that must go with it, so a mix of two saves would fail.
        const std::string& token = loaded["email"] == "a" ? token_a : token_b;
        EXPECT_EQ(loaded["access_token"], token) << "round " << round;
    }
}

TEST_F(SessionStore, WritersMeetingLeaveOneWholeRecord) {
    std::atomic<bool> broken{false};
    std::vector<std::thread> writers;
    // Four threads each save and load 40 times; thread t writes 5000+t copies of its letter with
    // email "t", and any load lacking an email marks the run broken.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                save_session(std::string(5000 + t, static_cast<char>('a' + t)), std::to_string(t));
                const Json loaded = load_saved_session();
                if (!loaded.contains("email")) broken = true;
            }
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_FALSE(broken);
    const Json last = load_saved_session();
    // Whichever thread wrote last, its token must match its own email.
    const int t = std::stoi(last["email"].get<std::string>());
    EXPECT_EQ(last["access_token"], std::string(5000 + t, static_cast<char>('a' + t)));
}

}  // namespace
}  // namespace quelvane
