#pragma once
// A running server with a data folder of its own, and the steps most tests share.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_client.h"
#include "server_process.h"
#include "ws_client.h"

namespace quelvane::test {

class Backend {
 public:
  explicit Backend(std::vector<std::string> flags = {});
  // Stops the server; a server that does not stop cleanly, or whose log shows a sanitizer
  // report, fails the test.
  ~Backend();

  unsigned short port() const { return server_->port(); }
  std::string http_base() const { return "http://127.0.0.1:" + std::to_string(port()); }
  std::string ws_base() const { return "ws://127.0.0.1:" + std::to_string(port()); }
  ServerProcess& process() { return *server_; }
  const std::string& data_dir() const { return dir_.path(); }
  // Stops the server and starts it again on the same data folder.
  void restart();
  // Runs an admin command on this data folder.
  CommandResult admin(const std::vector<std::string>& words);

  HttpAnswer get(const std::string& target, const std::string& token = "");
  HttpAnswer post(const std::string& target, const Json& body);
  // Registers and signs in; returns the access token.
  std::string sign_up(const std::string& email, const std::string& password = "dogru-sifre-1");
  std::string create_room(const std::string& token);

  std::unique_ptr<WsClient> open(const std::string& code, const std::string& role, bool reading = true);
  // Opens the host side and sends its token frame.
  std::unique_ptr<WsClient> host(const std::string& code, const std::string& token);
  // Opens the client side and sends its hello.
  std::unique_ptr<WsClient> client(const std::string& code, const std::string& machine_id = "11259375",
                                   const std::string& device_name = "Test PC", bool reading = true);

 private:
  TempDir dir_;
  std::vector<std::string> flags_;
  std::optional<ServerProcess> server_;
};

// Host and client of a fresh room, both told peer_connected.
struct Pair {
  std::string code;
  std::unique_ptr<WsClient> host;
  std::unique_ptr<WsClient> client;
};
// The `msg` of the next `error` the peer gets, or "(none)".
std::string refusal(WsClient& ws);

Pair open_pair(Backend& backend, const std::string& token, bool client_reading = true);

}  // namespace quelvane::test
