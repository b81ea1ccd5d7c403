#pragma once
// Thread-safe list of what callbacks saw, with a bounded wait for what a test expects.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace quelvane::testing {

class EventLog {
public:
    void add(std::string event) {
        // Notifies under the lock: a waiter that returns may destroy the log at once.
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Waits until `event` has been added (at most `limit`); true when it was.
    bool wait_for(const std::string& event, std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] {
            for (const auto& e : events_) if (e == event) return true;
            return false;
        });
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> events_;
};

}  // namespace quelvane::testing
