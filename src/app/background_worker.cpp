/*
 * Runs each work item on its own detached thread and discards anything it throws.
 */
#include "app/background_worker.h"

#include <thread>

namespace quelvane::app {

void start_worker(std::function<void()> work) {
    std::thread([work = std::move(work)] {
        try {
            work();
        } catch (...) {
        }
    }).detach();
}

}  // namespace quelvane::app
