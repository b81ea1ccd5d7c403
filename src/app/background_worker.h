#pragma once
// Background workers: short-lived threads that the process never waits for. A worker must hold
// everything it touches by value or shared_ptr, and reach widgets only through a UiPoster.
#include <functional>

namespace quelvane::app {

// Starts `work` on a new detached thread. An exception that escapes `work` is swallowed: a
// worker reports its failures itself.
void start_worker(std::function<void()> work);

}  // namespace quelvane::app
