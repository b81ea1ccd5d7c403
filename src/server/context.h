#pragma once
// What the network sessions share: settings and the long-lived services. Owned by Server,
// which outlives every session.
#include <boost/asio/thread_pool.hpp>

#include "server/rate_limiter.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/tokens.h"

namespace quelvane::server {

class RoomRegistry;
class Api;

struct Context {
  const Settings& settings;
  Store& store;
  Tokens& tokens;
  RoomRegistry& rooms;
  Api& api;
  RateLimiter& guesses;                 // failed room admissions per address
  boost::asio::thread_pool& blocking;   // password hashing and other slow work
};

}  // namespace quelvane::server
