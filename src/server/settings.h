#pragma once
// Server settings: command-line flags, each with an environment equivalent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quelvane::server {

enum class LogLevel { debug = 0, info = 1, warn = 2, error = 3 };

struct Settings {
  std::string listen_host = "127.0.0.1";
  std::uint16_t listen_port = 8000;
  std::string data_dir;           // empty: the user's data home
  int threads = 2;
  std::string jwt_secret;         // empty: hosted-auth tokens are refused (random with --dev-auth)
  bool dev_auth = false;
  bool behind_proxy = false;      // take the client address from X-Forwarded-For
  std::size_t max_message = 32u * 1024 * 1024;
  std::size_t backlog_bytes = 8u * 1024 * 1024;   // a slow peer's queue before frames are dropped
  std::size_t backlog_hard = 96u * 1024 * 1024;   // beyond this (undroppable data) the peer is closed
  int warning_lead_secs = 60;
  int room_ttl_secs = 600;        // a room whose host never comes
  int hello_timeout_secs = 10;
  int idle_timeout_secs = 40;     // peers ping every 20 s
  int token_days = 30;
  int guess_limit = 20;           // failed room admissions per address and window
  int guess_window_secs = 60;
  int login_limit = 5;            // failed logins per email and per address and window
  int login_window_secs = 900;
  LogLevel log_level = LogLevel::info;
  std::vector<std::string> command;  // admin command words, empty to serve
};

// Parses flags over environment defaults. Returns false and fills `error` on bad input;
// sets `help` when --help was given.
bool parse_settings(int argc, char** argv, Settings& out, bool& help, std::string& error);

std::string settings_help();

// The data folder to use: the setting, else $XDG_DATA_HOME/quelvane-server, else
// ~/.local/share/quelvane-server.
std::string resolve_data_dir(const Settings& settings);

}  // namespace quelvane::server
