/*
 * Starts the server. It opens the store in the data folder and builds the tokens, room registry,
 * API, guess limiter and a two-thread blocking pool into one Context shared by the listener. It
 * then runs the io_context on settings.threads threads until a signal arrives. On SIGINT or
 * SIGTERM it stops accepting and asks every relay session to close. It then polls every 50 ms
 * until no session is tracked or 60 ticks (about 3 s) pass, and stops the io_context. Once every
 * thread has returned, the blocking pool is joined and the store's WAL is checkpointed.
 */
#include "server/server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "server/api.h"
#include "server/listener.h"
#include "server/log.h"
#include "server/passwords.h"
#include "server/room_registry.h"

namespace quelvane::server {

namespace net = boost::asio;

namespace {

// Without a configured secret, the development sign-in signs with a random secret kept in the
// store, so its tokens survive a restart.
std::string signing_secret(const Settings& settings, Store& store) {
  // A configured secret always wins. Without dev_auth the configured value is returned as it
  // stands, even when empty.
  if (!settings.jwt_secret.empty() || !settings.dev_auth) return settings.jwt_secret;
  std::string secret = store.setting("dev_jwt_secret");
  // On the first run with dev_auth a secret is generated once and stored; later runs read the same
  // one back.
  if (secret.empty()) {
    secret = random_hex(32);
    store.set_setting("dev_jwt_secret", secret);
  }
  return secret;
}

}  // namespace

std::string database_path(const Settings& settings) {
  std::filesystem::path dir = resolve_data_dir(settings);
  std::filesystem::create_directories(dir);
  // replace leaves exactly owner read, write and execute, and removes group and other bits from a
  // folder that already existed.
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  return (dir / "quelvane-server.db").string();
}

int run_server(const Settings& settings) {
  Store store(database_path(settings));
  Tokens tokens(store, signing_secret(settings, store), settings.token_days);
  // The concurrency hint matches the number of threads that call run below: the main thread plus
  // threads-1 extra.
  net::io_context ioc(settings.threads);
  RoomRegistry rooms(ioc, settings);
  Api api(settings, store, tokens, rooms);
  RateLimiter guesses(settings.guess_limit, std::chrono::seconds(settings.guess_window_secs));
  net::thread_pool blocking(2);
  Context ctx{settings, store, tokens, rooms, api, guesses, blocking};

  auto address = net::ip::make_address(settings.listen_host);
  auto listener = std::make_shared<Listener>(ioc, net::ip::tcp::endpoint(address, settings.listen_port), ctx);
  // The listener binds on construction, so the bound endpoint shows the real port even when port 0
  // was asked for.
  auto bound = listener->local_endpoint();
  // An IPv6 address is bracketed so the logged host:port stays unambiguous, e.g. [::1]:8000.
  std::string host = bound.address().is_v6() ? "[" + bound.address().to_string() + "]" : bound.address().to_string();
  log_info("listening on " + host + ":" + std::to_string(bound.port()));
  if (settings.dev_auth) log_info("development sign-in is on: /auth/v1/authorize");
  listener->run();

  net::steady_timer drain(ioc);
  int drain_ticks = 0;
  // Held in a std::function so the handler can re-arm the timer with itself; the signal handler
  // makes the first call directly with an empty error code.
  std::function<void(boost::system::error_code)> wait_drained = [&](boost::system::error_code ec) {
    if (ec) return;
    // Peers get their close frame; stragglers are cut after a few seconds.
    if (rooms.session_count() == 0 || ++drain_ticks > 60) {
      ioc.stop();
      return;
    }
    drain.expires_after(std::chrono::milliseconds(50));
    drain.async_wait(wait_drained);
  };
  net::signal_set signals(ioc, SIGINT, SIGTERM);
  signals.async_wait([&](boost::system::error_code ec, int) {
    if (ec) return;
    log_info("stopping");
    listener->stop();
    rooms.close_all();
    wait_drained({});
  });

  std::vector<std::thread> threads;
  // Starts at 1 because the main thread runs the io_context too, so threads=1 starts no extra
  // thread.
  for (int i = 1; i < settings.threads; ++i) threads.emplace_back([&ioc] { ioc.run(); });
  ioc.run();
  for (auto& t : threads) t.join();
  blocking.join();
  // Runs only after every network thread and the blocking pool have finished, so no store call
  // overlaps the checkpoint.
  store.checkpoint();
  log_info("stopped");
  return 0;
}

}  // namespace quelvane::server
