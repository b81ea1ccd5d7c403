#pragma once
// What every entry point does around its window.
#include <QApplication>

namespace quelvane::app {

// True when a display is there for Qt; otherwise prints one line saying so.
bool display_available(const char* program);

// The application object with the settings every entry point shares.
void configure_application(QApplication& app);

// Ends the process now with `code`, without waiting for background workers and without running
// destructors that a still-running worker could be using.
[[noreturn]] void end_process(int code);

}  // namespace quelvane::app
