#pragma once
// Runs the real server on a free loopback port with a fresh data folder for one test.
#include <sys/types.h>

#include <string>

namespace quelvane::testing {

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    std::string http_base() const { return "http://" + address_; }
    std::string ws_base() const { return "ws://" + address_; }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string data_dir_;
    std::string address_;
};

}  // namespace quelvane::testing
