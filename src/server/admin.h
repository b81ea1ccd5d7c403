#pragma once
#include "server/settings.h"

namespace quelvane::server {

// Operator commands on the store: user list, user set-plan, plan list, plan set.
int run_admin(const Settings& settings);

}  // namespace quelvane::server
