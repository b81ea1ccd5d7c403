/*
 * Implements the Backend fixture. Each Backend owns a temporary data folder and a server process
 * started on it with the given flags. It offers HTTP helpers, account and room setup, and
 * WebSocket openers that send the first frame a host or client must send. Destruction and restart
 * both require the server to exit with status 0 and a log free of sanitizer and runtime-error
 * reports. open_pair ties these together: it creates a room, connects the host and then the
 * client, and waits for the peer_connected notices.
 */
#include "fixture.h"

#include <gtest/gtest.h>

namespace quelvane::test {

// The server lives in an optional so that restart can destroy it and build a new one in place.
// dir_ must already exist when the server starts, since the server's data folder is inside it.
Backend::Backend(std::vector<std::string> flags) : flags_(std::move(flags)) { server_.emplace(dir_.path(), flags_); }

namespace {
// The log is read only after stop has joined the reader thread, so it holds everything the server
// wrote to stderr.
void expect_clean_stop(ServerProcess& server) {
  int code = server.stop();
  std::string log = server.log_text();
  EXPECT_EQ(code, 0) << log;
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "ThreadSanitizer", "runtime error:"}) {
    EXPECT_EQ(log.find(report), std::string::npos) << log;
  }
}
}  // namespace

Backend::~Backend() { expect_clean_stop(*server_); }

// Uses the same folder and flags, so accounts and rooms stored on disk are visible to the
// restarted server.
void Backend::restart() {
  expect_clean_stop(*server_);
  server_.reset();
  server_.emplace(dir_.path(), flags_);
}

// Runs the server binary as a one-shot command with --data-dir put before the given words. It does
// not go through the running server's HTTP port.
CommandResult Backend::admin(const std::vector<std::string>& words) {
  std::vector<std::string> args = {"--data-dir", dir_.path()};
  args.insert(args.end(), words.begin(), words.end());
  return run_server_command(args);
}

HttpAnswer Backend::get(const std::string& target, const std::string& token) {
  std::map<std::string, std::string> headers;
  // The Authorization header is added only when a token is given.
  if (!token.empty()) headers["Authorization"] = "Bearer " + token;
  return http_request(port(), "GET", target, "", headers);
}

HttpAnswer Backend::post(const std::string& target, const Json& body) {
  return http_request(port(), "POST", target, to_json_text(body));
}

// Registration must return 201 and login 200. If login has no access_token, an empty string is
// returned, so later steps fail their own checks rather than crash.
std::string Backend::sign_up(const std::string& email, const std::string& password) {
  auto reg = post("/auth/register", {{"email", email}, {"password", password}, {"full_name", "Deneme"}});
  EXPECT_EQ(reg.status, 201) << reg.body;
  auto login = post("/auth/login", {{"email", email}, {"password", password}});
  EXPECT_EQ(login.status, 200) << login.body;
  return login.json().value("access_token", "");
}

std::string Backend::create_room(const std::string& token) {
  auto answer = post("/room/create", {{"token", token}});
  EXPECT_EQ(answer.status, 200) << answer.body;
  return answer.json().value("room_code", "");
}

// The WebSocket path has the form /ws/<code>/<role>, for example /ws/123456/client.
std::unique_ptr<WsClient> Backend::open(const std::string& code, const std::string& role, bool reading) {
  return std::make_unique<WsClient>(port(), "/ws/" + code + "/" + role, reading);
}

std::unique_ptr<WsClient> Backend::host(const std::string& code, const std::string& token) {
  auto ws = open(code, "host");
  ws->send_json({{"token", token}});
  return ws;
}

std::unique_ptr<WsClient> Backend::client(const std::string& code, const std::string& machine_id,
                                          const std::string& device_name, bool reading) {
  auto ws = open(code, "client", reading);
  ws->send_json({{"type", "client_hello"}, {"machine_id", machine_id}, {"device_name", device_name},
                 {"platform", "Linux 6.1"}});
  return ws;
}

std::string refusal(WsClient& ws) {
  auto error = ws.next_of_type("error");
  return error ? error->value("msg", "(no msg)") : "(none)";
}

Pair open_pair(Backend& backend, const std::string& token, bool client_reading) {
  Pair p;
  p.code = backend.create_room(token);
  p.host = backend.host(p.code, token);
  // The client always uses the default machine id and device name, so tests can count on these
  // values in the device history.
  p.client = backend.client(p.code, "11259375", "Test PC", client_reading);
  EXPECT_TRUE(p.host->next_of_type("peer_connected"));
  // A client that is not reading cannot be waited on, so in that case only the host's notice is
  // checked.
  if (client_reading) {
    EXPECT_TRUE(p.client->next_of_type("peer_connected"));
  }
  return p;
}

}  // namespace quelvane::test
