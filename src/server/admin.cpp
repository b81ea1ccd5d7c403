/*
 * Runs the server's operator commands against the database store, matching the command words by
 * count and text. Results go to stdout as tab-separated lines and errors go to stderr. The exit
 * status is 0 on success, 1 for an unknown user or plan, and 2 with the usage text for any
 * unmatched or malformed command.
 */
#include "server/admin.h"

#include <charconv>
#include <iostream>

#include "server/server.h"
#include "server/store.h"

namespace quelvane::server {

namespace {

// Succeeds only when the whole text is a base-10 integer that fits: "42" passes, while "42x", "",
// " 7", "+1" and overflowing values fail.
bool to_int(const std::string& text, std::int64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && end == text.data() + text.size();
}

int usage() {
  std::cerr << "usage: quelvane-server user list | user set-plan EMAIL PLAN | plan list |\n"
               "       plan set PLAN MAX_SECS MAX_CONCURRENT FILE_TRANSFER(0|1)\n";
  return 2;
}

}  // namespace

int run_admin(const Settings& settings) {
  const auto& cmd = settings.command;
  Store store(database_path(settings));
  if (cmd.size() == 2 && cmd[0] == "user" && cmd[1] == "list") {
    for (const auto& u : store.users()) {
      std::cout << u.email << "\t" << u.plan_id << "\t" << (u.password_hash.empty() ? "hosted" : "password") << "\n";
    }
    return 0;
  }
  if (cmd.size() == 4 && cmd[0] == "user" && cmd[1] == "set-plan") {
    // The plan is checked first, so an unknown plan is reported even when the user does not exist
    // either.
    if (!store.plan(cmd[3])) {
      std::cerr << "no such plan: " << cmd[3] << "\n";
      return 1;
    }
    if (!store.set_plan(cmd[2], cmd[3])) {
      std::cerr << "no such user: " << cmd[2] << "\n";
      return 1;
    }
    std::cout << cmd[2] << "\t" << cmd[3] << "\n";
    return 0;
  }
  if (cmd.size() == 2 && cmd[0] == "plan" && cmd[1] == "list") {
    for (const auto& p : store.plans()) {
      std::cout << p.id << "\tmax_secs=" << p.max_secs << "\tmax_concurrent=" << p.max_concurrent
                << "\tfile_transfer=" << (p.file_transfer ? "yes" : "no") << "\n";
    }
    return 0;
  }
  if (cmd.size() == 6 && cmd[0] == "plan" && cmd[1] == "set") {
    // A new plan is named after its id, and an existing plan keeps its stored name further down.
    Plan p{cmd[2], cmd[2], 0, 1, false};
    std::int64_t transfer = 0;
    // Example: plan set pro 3600 2 1 gives max_secs 3600, max_concurrent 2 and file_transfer true,
    // while a max_concurrent of 0 or a transfer value of 2 prints the usage text.
    if (cmd[2].empty() || !to_int(cmd[3], p.max_secs) || !to_int(cmd[4], p.max_concurrent) ||
        !to_int(cmd[5], transfer) || p.max_concurrent < 1 || (transfer != 0 && transfer != 1)) {
      return usage();
    }
    p.file_transfer = transfer == 1;
    if (auto old = store.plan(p.id)) p.name = old->name;
    store.upsert_plan(p);
    std::cout << p.id << "\n";
    return 0;
  }
  return usage();
}

}  // namespace quelvane::server
