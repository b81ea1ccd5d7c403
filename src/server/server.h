#pragma once
#include "server/settings.h"

namespace quelvane::server {

// Serves until SIGINT or SIGTERM; returns the process exit code.
int run_server(const Settings& settings);

// Opens the store of the data folder (creating folder and schema when missing).
std::string database_path(const Settings& settings);

}  // namespace quelvane::server
