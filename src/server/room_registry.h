#pragma once
// Live rooms by code, and every open relay session (so a stop can close them all).
// Lock order: registry before room; rooms call back only without their own lock.
#include <boost/asio/io_context.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/room.h"

namespace quelvane::server {

class RoomRegistry {
 public:
  RoomRegistry(boost::asio::io_context& ioc, const Settings& settings) : ioc_(ioc), settings_(settings) {}

  // A fresh code for a new room of `owner_id`, or nothing when the plan's concurrent rooms are
  // all in use. An owner's room still waiting for its host makes way for the new one.
  std::optional<std::string> create(std::int64_t owner_id, const Plan& plan);
  std::shared_ptr<Room> find(const std::string& code);
  void remove(const std::string& code, const Room* room);

  void track(const std::shared_ptr<WsSession>& session);
  void untrack(const WsSession* session);
  std::size_t session_count();
  // Sends a close to every relay session (server stop).
  void close_all();

 private:
  std::string fresh_code_locked();

  boost::asio::io_context& ioc_;
  const Settings& settings_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Room>> rooms_;
  std::unordered_map<const WsSession*, std::weak_ptr<WsSession>> sessions_;
};

}  // namespace quelvane::server
