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
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return;
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);  // reaps the child so it does not linger as a zombie
    }).detach();
}

}  // namespace quelvane
