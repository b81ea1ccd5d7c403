#include "account/browser_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace quelvane {

void open_in_default_browser(const std::string& url) {
    // posix_spawnp: no shell, so nothing in the address is ever interpreted as a command.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The browser may outlive us: it must not inherit our sockets (a kept listening socket
    // would make the callback port look busy to every later sign-in).
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return;
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);  // reaps the child so it does not linger as a zombie
    }).detach();
}

}  // namespace quelvane
