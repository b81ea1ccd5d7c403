#pragma once
// A small HTTP server on 127.0.0.1 for tests: records every request as received and answers
// what the test's script says, including nothing at all.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelvane::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct ScriptedAnswer {
    int status = 200;
    std::string reason;  // empty: Beast's standard phrase
    std::string body;
    std::string content_type = "application/json";
    bool silent = false;  // read the request, then never answer
};

class ScriptedHttpServer {
public:
    using Script = std::function<ScriptedAnswer(const RecordedRequest&)>;
    explicit ScriptedHttpServer(Script script);
    ~ScriptedHttpServer();

    std::string base_url() const;
    std::vector<RecordedRequest> requests() const;

private:
    void serve();

    Script script_;
    int listen_fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}  // namespace quelvane::testing
