#include "app/app_main.h"

#include <cstdio>
#include <cstdlib>

namespace quelvane::app {

bool display_available(const char* program) {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    std::fprintf(stderr, "%s: no display found (DISPLAY is not set); start it from a desktop session.\n",
                 program);
    return false;
}

void configure_application(QApplication& app) {
    // Windows end the loop themselves: hiding the launcher while a mode window opens must not.
    app.setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Quelvane Remote"));
}

void end_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

}  // namespace quelvane::app
