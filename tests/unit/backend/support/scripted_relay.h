#pragma once
// A WebSocket relay stand-in on 127.0.0.1 for tests. Each connection runs the test's script on
// a thread of its own with a RelayPeer to read from and write to.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quelvane::testing {

class RelayPeer {
public:
    virtual ~RelayPeer() = default;
    virtual const std::string& target() const = 0;
    // The next text message, or nothing once the connection has ended.
    virtual std::optional<std::string> read() = 0;
    virtual void send(const std::string& text) = 0;
    virtual void close() = 0;
};

struct RelayOptions {
    bool refuse_upgrade = false;  // answer the upgrade with 403
};

class ScriptedRelay {
public:
    using Script = std::function<void(RelayPeer&)>;
    explicit ScriptedRelay(Script script, RelayOptions options = {});
    ~ScriptedRelay();

    std::string ws_base() const;  // "ws://127.0.0.1:{port}"

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread accept_thread_;
};

}  // namespace quelvane::testing
