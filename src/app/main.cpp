/*
 * Starts the program: it exits with code 1 when no display is available, configures the Qt
 * application, and runs a launcher that builds host or client mode windows through its two
 * factories.
 */
#include "app/app_main.h"
#include "app/launcher_app.h"
#include "client/client_app.h"
#include "host/host_app.h"

int main(int argc, char** argv) {
    using namespace quelvane;
    if (!app::display_available("quelvane-remote")) return 1;
    QApplication qapp(argc, argv);
    app::configure_application(qapp);
    app::LauncherApp launcher([](QWidget* root) -> app::ModeWindow* { return new host::HostApp(root); },
                              [](QWidget* root) -> app::ModeWindow* { return new client::ClientApp(root); });
    app::end_process(launcher.run());
}
