/*
 * The client executable checks for a display before creating QApplication, configures the
 * application, and hands the window's run result to end_process.
 */
#include "app/app_main.h"
#include "client/client_app.h"

int main(int argc, char** argv) {
    using namespace quelvane;
    if (!app::display_available("quelvane-client")) return 1;
    QApplication qapp(argc, argv);
    app::configure_application(qapp);
    auto* window = new client::ClientApp();
    app::end_process(window->run());
}
