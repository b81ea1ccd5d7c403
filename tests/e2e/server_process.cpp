/*
 * Starts the server binary as a child process for one test. It listens on loopback port 0 with a
 * new temporary data folder and development settings, and the kernel picks the port. The child's
 * stdout and stderr go into one pipe, and the constructor reads that pipe until the bound address
 * appears. It throws if the spawn fails or if no address shows up within 20 seconds. The
 * destructor sends SIGTERM, reaps the child, closes the pipe and deletes the data folder.
 */
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace quelvane::testing {

ServerProcess::ServerProcess() {
    char pattern[] = "/tmp/server-data-XXXXXX";
    // mkdtemp fills in the XXXXXX of the local buffer in place, and the string is copied out
    // before the buffer goes out of scope.
    data_dir_ = ::mkdtemp(pattern);
    std::vector<std::string> args = {QUELVANE_SERVER_BIN, "--listen", "127.0.0.1:0", "--data", data_dir_,
                                     "--dev-auth", "--jwt-secret", "e2e-test-secret"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe_fds[2];
    // O_CLOEXEC keeps both pipe ends out of any other child. The dup2 copies onto fds 1 and 2 do
    // not carry the flag, so only they survive into the server.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // after the dup2s: none of the test's sockets
    const int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    output_ = pipe_fds[0];
    if (spawned != 0) throw std::runtime_error("server did not start");

    // The bound address is the first "127.0.0.1:{port}" the server prints.
    const std::regex bound(R"(127\.0\.0\.1:([1-9][0-9]*))");
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (address_.empty() && std::chrono::steady_clock::now() < deadline) {
        pollfd p{output_, POLLIN, 0};
        // The 200 ms poll timeout lets the loop recheck the deadline. A timeout or an interrupted
        // poll just loops again.
        if (::poll(&p, 1, 200) <= 0) continue;
        char buffer[512];
        const ssize_t n = ::read(output_, buffer, sizeof buffer);
        // End-of-file (the child exited) or a read error ends the wait early.
        if (n <= 0) break;
        // All output is kept, so an address split across two reads still matches, and the text
        // goes into the error message.
        seen.append(buffer, static_cast<size_t>(n));
        std::smatch match;
        if (std::regex_search(seen, match, bound)) address_ = match.str(0);
    }
    // A throwing constructor never reaches the destructor, so the child is killed and reaped here
    // instead.
    if (address_.empty()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("server printed no address: " + seen);
    }
}

ServerProcess::~ServerProcess() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    ::close(output_);
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(data_dir_, ignored);
}

}  // namespace quelvane::testing
