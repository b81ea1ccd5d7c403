/*
 * Starts the Host app: it exits with 1 when no display is available, otherwise it configures Qt,
 * creates the window and passes the window's run result to end_process.
 */
#include "app/app_main.h"
#include "host/host_app.h"

int main(int argc, char** argv) {
    using namespace quelvane;
    if (!app::display_available("quelvane-host")) return 1;
    QApplication qapp(argc, argv);
    app::configure_application(qapp);
    auto* window = new host::HostApp();
    app::end_process(window->run());
}
