#include <iostream>

#include "server/admin.h"
#include "server/log.h"
#include "server/passwords.h"
#include "server/server.h"
#include "server/settings.h"

// Exit codes: 2 for bad arguments, 0 after printing help, 1 for a fatal exception. libsodium
// starts before either the admin command or the server runs.
int main(int argc, char** argv) {
  using namespace quelvane::server;
  Settings settings;
  bool help = false;
  std::string error;
  if (!parse_settings(argc, argv, settings, help, error)) {
    std::cerr << "quelvane-server: " << error << "\n" << settings_help();
    return 2;
  }
  if (help) {
    std::cout << settings_help();
    return 0;
  }
  set_log_level(settings.log_level);
  try {
    init_crypto();
    if (!settings.command.empty()) return run_admin(settings);
    return run_server(settings);
  } catch (const std::exception& e) {
    log_error(std::string("fatal: ") + e.what());
    return 1;
  }
}
