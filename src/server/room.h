#pragma once
// One room: its owner, its plan, its two peer slots and its time limit. Thread-safe; the
// sessions call in from their own strands. Never calls the registry while holding its lock.
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/io_context.hpp>
#include <memory>
#include <mutex>
#include <string>

#include "server/store.h"

namespace quelvane::server {

class WsSession;
class RoomRegistry;
struct Settings;

enum class Role { host, client };

class Room : public std::enable_shared_from_this<Room> {
 public:
  enum class Admission { admitted, ended, wrong_owner, taken };

  Room(std::string code, std::int64_t owner_id, Plan plan, boost::asio::io_context& ioc, RoomRegistry& registry,
       const Settings& settings);

  const std::string& code() const { return code_; }
  std::int64_t owner_id() const { return owner_id_; }
  const Plan& plan() const { return plan_; }

  // Starts the wait for the host; a room whose host never comes ends by itself.
  void start();
  Admission attach(Role role, std::int64_t user_id, const std::shared_ptr<WsSession>& session);
  // Hands a message of one peer to the other; dropped when the other is not there.
  void forward(Role from, const std::shared_ptr<const std::string>& data, bool text, bool droppable);
  // The peer left (`leave` or a lost connection). The room ends with its host.
  void detach(Role role, const WsSession* session);
  // Ends the room: each present peer gets `error` with `msg` (when not empty) and a close.
  void end(const std::string& msg);
  bool host_present();

 private:
  void pair_locked();
  void on_warning();
  void on_time_limit();
  std::shared_ptr<WsSession> peer(Role role) const;

  const std::string code_;
  const std::int64_t owner_id_;
  const Plan plan_;
  RoomRegistry& registry_;
  const Settings& settings_;
  boost::asio::strand<boost::asio::io_context::executor_type> strand_;

  std::mutex mutex_;
  std::weak_ptr<WsSession> host_;
  std::weak_ptr<WsSession> client_;
  const WsSession* host_ptr_ = nullptr;
  const WsSession* client_ptr_ = nullptr;
  bool host_seen_ = false;
  bool paired_ = false;
  bool deadline_set_ = false;
  bool ended_ = false;
  boost::asio::steady_timer ttl_timer_;
  boost::asio::steady_timer warning_timer_;
  boost::asio::steady_timer limit_timer_;
};

}  // namespace quelvane::server
