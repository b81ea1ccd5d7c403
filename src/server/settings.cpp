/*
 * Turns environment variables and command-line flags into Settings through one table of options.
 * Each entry pairs a flag, its environment name, a help text and an apply function that parses and
 * stores the value. parse_settings applies every set environment variable first and then the
 * flags, so a flag overrides its variable. The first word not starting with "--" ends option
 * parsing, and the remaining words become the admin command. settings_help prints the same table,
 * and resolve_data_dir picks the database folder.
 */
#include "server/settings.h"

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

namespace quelvane::server {
namespace {

// apply returns false for a value it rejects; takes_value false marks a switch that may appear
// bare.
struct Option {
  const char* flag;
  const char* env;
  const char* help;
  bool takes_value;
  std::function<bool(Settings&, const std::string&)> apply;
};

// The whole text must be a number of type T, at least min. "12x" fails because end stops short,
// "-1" fails for an unsigned T, and overflow fails via from_chars. On failure out is left
// untouched.
template <typename T>
bool parse_number(const std::string& text, T& out, T min) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || value < min) return false;
  out = value;
  return true;
}

bool parse_listen(Settings& s, const std::string& text) {
  // The last colon splits off the port, so "[::1]:8000" gives host "[::1]" and port 8000. A colon
  // at position 0 rejects an empty host such as ":8000".
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  // Brackets are stripped only around a non-empty inner part, so "[::1]" becomes "::1" while "[]"
  // is kept as is.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  unsigned port = 0;
  // Parsed as unsigned with minimum 0, so port 0 is accepted; 70000 parses but fails the 65535
  // check.
  if (!parse_number(text.substr(colon + 1), port, 0u) || port > 65535) return false;
  s.listen_host = host;
  s.listen_port = static_cast<std::uint16_t>(port);
  return true;
}

bool parse_level(Settings& s, const std::string& text) {
  static const std::map<std::string, LogLevel> levels = {
      {"debug", LogLevel::debug}, {"info", LogLevel::info}, {"warn", LogLevel::warn}, {"error", LogLevel::error}};
  auto it = levels.find(text);
  if (it == levels.end()) return false;
  s.log_level = it->second;
  return true;
}

// Binds a pointer to member and a minimum, so one lambda shape serves every numeric field in the
// table.
template <typename T>
std::function<bool(Settings&, const std::string&)> number(T Settings::*field, T min) {
  return [field, min](Settings& s, const std::string& v) { return parse_number(v, s.*field, min); };
}

std::function<bool(Settings&, const std::string&)> switch_on(bool Settings::*field) {
  return [field](Settings& s, const std::string& v) {
    // Any value other than "0" or "false" turns the switch on, so "no", "off" or an empty value
    // after "=" all enable it.
    s.*field = (v != "0" && v != "false");
    return true;
  };
}

// A function-local static, built once on first use. Its order is the order of the help text and of
// environment application.
const std::vector<Option>& options() {
  static const std::vector<Option> list = {
      {"--listen", "QUELVANE_SERVER_LISTEN", "HOST:PORT to listen on (default 127.0.0.1:8000; port 0 picks one)", true,
       parse_listen},
      {"--data-dir", "QUELVANE_SERVER_DATA_DIR", "folder of the database (default $XDG_DATA_HOME/quelvane-server)", true,
       [](Settings& s, const std::string& v) { s.data_dir = v; return !v.empty(); }},
      {"--threads", "QUELVANE_SERVER_THREADS", "network threads (default 2)", true, number(&Settings::threads, 1)},
      {"--jwt-secret", "QUELVANE_SERVER_JWT_SECRET", "HS256 secret of the hosted auth service's tokens", true,
       [](Settings& s, const std::string& v) { s.jwt_secret = v; return true; }},
      {"--dev-auth", "QUELVANE_SERVER_DEV_AUTH", "serve a development stand-in for Google sign-in", false,
       switch_on(&Settings::dev_auth)},
      {"--behind-proxy", "QUELVANE_SERVER_BEHIND_PROXY",
       "trust X-Forwarded-For from a reverse proxy on this machine for client addresses", false,
       switch_on(&Settings::behind_proxy)},
      {"--max-message", "QUELVANE_SERVER_MAX_MESSAGE", "largest relayed message in bytes (default 32 MiB)", true,
       number(&Settings::max_message, std::size_t{1024})},
      {"--backlog", "QUELVANE_SERVER_BACKLOG", "bytes queued for a slow peer before old frames are dropped", true,
       number(&Settings::backlog_bytes, std::size_t{1024})},
      {"--backlog-hard", "QUELVANE_SERVER_BACKLOG_HARD", "bytes queued for a peer before it is closed", true,
       number(&Settings::backlog_hard, std::size_t{1024})},
      {"--warning-lead", "QUELVANE_SERVER_WARNING_LEAD", "seconds before the time limit to warn (default 60)", true,
       number(&Settings::warning_lead_secs, 0)},
      {"--room-ttl", "QUELVANE_SERVER_ROOM_TTL", "seconds a room waits for its host (default 600)", true,
       number(&Settings::room_ttl_secs, 1)},
      {"--hello-timeout", "QUELVANE_SERVER_HELLO_TIMEOUT", "seconds to wait for a peer's first frame", true,
       number(&Settings::hello_timeout_secs, 1)},
      {"--idle-timeout", "QUELVANE_SERVER_IDLE_TIMEOUT", "seconds of silence before a peer counts as lost", true,
       number(&Settings::idle_timeout_secs, 2)},
      {"--token-days", "QUELVANE_SERVER_TOKEN_DAYS", "lifetime of access tokens in days (default 30)", true,
       number(&Settings::token_days, 1)},
      {"--guess-limit", "QUELVANE_SERVER_GUESS_LIMIT", "failed room admissions per address and window", true,
       number(&Settings::guess_limit, 1)},
      {"--guess-window", "QUELVANE_SERVER_GUESS_WINDOW", "seconds of the room-guess window (default 60)", true,
       number(&Settings::guess_window_secs, 1)},
      {"--login-limit", "QUELVANE_SERVER_LOGIN_LIMIT", "failed logins per email and per address and window", true,
       number(&Settings::login_limit, 1)},
      {"--login-window", "QUELVANE_SERVER_LOGIN_WINDOW", "seconds of the failed-login window (default 900)", true,
       number(&Settings::login_window_secs, 1)},
      {"--log-level", "QUELVANE_SERVER_LOG_LEVEL", "debug, info, warn or error (default info)", true, parse_level},
  };
  return list;
}

}  // namespace

bool parse_settings(int argc, char** argv, Settings& out, bool& help, std::string& error) {
  help = false;
  for (const auto& opt : options()) {
    // An empty variable is skipped exactly like an unset one.
    if (const char* v = std::getenv(opt.env); v != nullptr && *v != '\0') {
      if (!opt.apply(out, v)) {
        error = std::string("invalid value of ") + opt.env;
        return false;
      }
    }
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    // The first non-option word and everything after it, including later "--" words, become the
    // command. "--threads 4 user list" gives threads 4 and command {user, list}.
    if (arg.rfind("--", 0) != 0) {
      out.command.assign(argv + i, argv + argc);
      return true;
    }
    std::string value;
    // "--threads=4" splits at the first '=' into flag "--threads" and value "4".
    auto eq = arg.find('=');
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const Option* found = nullptr;
    for (const auto& opt : options()) {
      if (arg == opt.flag) found = &opt;
    }
    if (found == nullptr) {
      error = "unknown option " + arg;
      return false;
    }
    // Without '=', the next argument is taken as the value even when it starts with "--".
    if (found->takes_value && eq == std::string::npos) {
      if (i + 1 >= argc) {
        error = "missing value of " + arg;
        return false;
      }
      value = argv[++i];
    } else if (!found->takes_value && eq == std::string::npos) {
      // A bare switch counts as "1"; "--dev-auth=0" is the way to turn it off on the command line.
      value = "1";
    }
    if (!found->apply(out, value)) {
      error = "invalid value of " + arg;
      return false;
    }
  }
  return true;
}

std::string settings_help() {
  std::string text =
      "usage: quelvane-server [options]                 serve the API and the relay\n"
      "       quelvane-server [options] user list        list accounts\n"
      "       quelvane-server [options] user set-plan EMAIL PLAN\n"
      "       quelvane-server [options] plan list        list plans and limits\n"
      "       quelvane-server [options] plan set PLAN MAX_SECS MAX_CONCURRENT FILE_TRANSFER(0|1)\n\n"
      "options (environment variable in brackets):\n";
  for (const auto& opt : options()) {
    std::string flag = std::string("  ") + opt.flag + (opt.takes_value ? " VALUE" : "");
    // Pads flag columns to 24 characters to align the help; longer flags just get a single space.
    if (flag.size() < 24) flag.resize(24, ' ');
    text += flag + " " + opt.help + " [" + opt.env + "]\n";
  }
  text += "  --help                 this text\n";
  return text;
}

std::string resolve_data_dir(const Settings& settings) {
  if (!settings.data_dir.empty()) return settings.data_dir;
  // XDG_DATA_HOME is used only when it is an absolute path; an empty or relative value falls
  // through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/quelvane-server";
  }
  const char* home = std::getenv("HOME");
  // With HOME unset, the folder is placed under the current directory.
  return std::string(home != nullptr ? home : ".") + "/.local/share/quelvane-server";
}

}  // namespace quelvane::server
