/*
 * Starts Chromium with a throwaway profile directory and reads the DOM it prints on stdout through
 * a pipe until end of file. It then reaps the process and deletes the profile. A watchdog thread
 * kills the browser if it is still running after about 60 seconds, which ends the read loop.
 */
#include "headless_chromium.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace quelvane::testing {

std::string chromium_dump_dom(const std::string& url) {
    // mkdtemp rewrites the X's in place, so the pattern must be a writable array.
    char profile_pattern[] = "/tmp/chromium-profile-XXXXXX";
    const std::string profile = ::mkdtemp(profile_pattern);
    std::vector<std::string> args = {
        "/usr/bin/chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--user-data-dir=" + profile, "--virtual-time-budget=5000", "--dump-dom", url};
    std::vector<char*> argv;
    // argv points into the strings in args, which must outlive posix_spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    // O_CLOEXEC keeps both pipe descriptors out of the child; the dup2 onto descriptor 1 makes a
    // copy without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // after the dup2s: none of the test's sockets
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        throw std::runtime_error("chromium did not start");
    }
    // A hung browser must not hang the suite.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        // 600 sleeps of 100 ms make the 60-second limit.
        for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!finished) ::kill(pid, SIGKILL);
    });
    std::string dom;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) dom.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    ::waitpid(pid, nullptr, 0);
    finished = true;
    watchdog.join();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    return dom;
}

}  // namespace quelvane::testing
