/*
 * Relays messages between one host session and one client session. One mutex guards the room
 * because the sessions call in from their own strands. Three timers on the room's strand can end
 * it: a wait for the host, and a warning and a hard limit set at the first pairing. The first
 * ending path sets ended_ under the lock, so later ones do nothing. The registry is told only
 * after the lock is released.
 */
#include "server/room.h"

#include "server/log.h"
#include "server/messages.h"
#include "server/room_registry.h"
#include "server/settings.h"
#include "server/ws_session.h"

namespace quelvane::server {

Room::Room(std::string code, std::int64_t owner_id, Plan plan, boost::asio::io_context& ioc, RoomRegistry& registry,
           const Settings& settings)
    : code_(std::move(code)),
      owner_id_(owner_id),
      plan_(std::move(plan)),
      registry_(registry),
      settings_(settings),
      strand_(boost::asio::make_strand(ioc)),
      ttl_timer_(strand_),
      warning_timer_(strand_),
      limit_timer_(strand_) {}

void Room::start() {
  std::lock_guard lock(mutex_);
  ttl_timer_.expires_after(std::chrono::seconds(settings_.room_ttl_secs));
  // The callback holds only a weak pointer, so a pending timer does not keep the room alive. It
  // releases the lock before end, which takes the same non-recursive mutex.
  ttl_timer_.async_wait([weak = weak_from_this()](boost::system::error_code ec) {
    auto self = weak.lock();
    if (ec || !self) return;
    bool expire = false;
    {
      std::lock_guard lock(self->mutex_);
      expire = !self->host_seen_ && !self->ended_;
    }
    if (expire) self->end("Oda suresi doldu.");
  });
}

std::shared_ptr<WsSession> Room::peer(Role role) const {
  return role == Role::host ? host_.lock() : client_.lock();
}

Room::Admission Room::attach(Role role, std::int64_t user_id, const std::shared_ptr<WsSession>& session) {
  std::lock_guard lock(mutex_);
  if (ended_) return Admission::ended;
  // The checks run in this order: an ended room, then a host who is not the owner, then an
  // occupied slot; any user may be the client.
  if (role == Role::host && user_id != owner_id_) return Admission::wrong_owner;
  auto& slot_ptr = role == Role::host ? host_ptr_ : client_ptr_;
  if (slot_ptr != nullptr) return Admission::taken;
  // The raw pointer records which session holds the slot, so detach can match it; the weak pointer
  // is how the room reaches that session.
  slot_ptr = session.get();
  (role == Role::host ? host_ : client_) = session;
  if (role == Role::host) {
    host_seen_ = true;
    ttl_timer_.cancel();
  }
  if (host_ptr_ != nullptr && client_ptr_ != nullptr) pair_locked();
  return Admission::admitted;
}

// Runs with mutex_ held. Each attach that fills the second slot announces peer_connected again.
void Room::pair_locked() {
  paired_ = true;
  auto msg = relay_message("peer_connected");
  if (auto h = host_.lock()) h->send(msg, true, false);
  if (auto c = client_.lock()) c->send(msg, true, false);
  // The limit runs from the room's first pairing: a client that leaves and comes back does
  // not get a fresh allowance.
  if (plan_.max_secs <= 0 || deadline_set_) return;
  deadline_set_ = true;
  auto limit = std::chrono::seconds(plan_.max_secs);
  auto lead = std::chrono::seconds(settings_.warning_lead_secs);
  auto weak = weak_from_this();
  // With max_secs 3600 and a lead of 300, the warning fires after 3300 s and the limit after 3600
  // s. A lead of zero, or one not shorter than the limit, sends no warning.
  if (lead.count() > 0 && lead < limit) {
    warning_timer_.expires_after(limit - lead);
    warning_timer_.async_wait([weak](boost::system::error_code ec) {
      if (auto self = weak.lock(); self && !ec) self->on_warning();
    });
  }
  limit_timer_.expires_after(limit);
  limit_timer_.async_wait([weak](boost::system::error_code ec) {
    if (auto self = weak.lock(); self && !ec) self->on_time_limit();
  });
}

void Room::on_warning() {
  std::lock_guard lock(mutex_);
  if (ended_) return;
  int lead = settings_.warning_lead_secs;
  // A lead divisible by 60 is stated in minutes (300 gives 5); any other lead is stated in seconds
  // (90 gives 90).
  std::string text = lead % 60 == 0 ? "Oturum " + std::to_string(lead / 60) + " dakika icinde sona erecek."
                                    : "Oturum " + std::to_string(lead) + " saniye icinde sona erecek.";
  auto msg = relay_message("warning", "msg", text);
  if (auto h = host_.lock()) h->send(msg, true, false);
  if (auto c = client_.lock()) c->send(msg, true, false);
}

void Room::on_time_limit() {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    ended_ = true;
    warning_timer_.cancel();
    auto msg = relay_message("session_ended", "reason", "time_limit");
    for (auto* slot : {&host_, &client_}) {
      if (auto s = slot->lock()) {
        s->send(msg, true, false);
        s->close_after_send();
      }
    }
  }
  log_info("room " + code_ + " reached its time limit");
  // Passing this makes the registry skip the removal if the code now maps to a different room.
  registry_.remove(code_, this);
}

void Room::forward(Role from, const std::shared_ptr<const std::string>& data, bool text, bool droppable) {
  std::shared_ptr<WsSession> to;
  {
    std::lock_guard lock(mutex_);
    // Nothing is relayed until both slots are filled. The peer is copied under the lock and sent
    // to after the lock is released.
    if (!paired_) return;
    to = peer(from == Role::host ? Role::client : Role::host);
  }
  if (to) to->send(data, text, droppable);
}

void Room::detach(Role role, const WsSession* session) {
  bool room_over = false;
  {
    std::lock_guard lock(mutex_);
    auto& slot_ptr = role == Role::host ? host_ptr_ : client_ptr_;
    // A session that does not hold the slot, such as one that attach refused, changes nothing.
    if (slot_ptr != session || session == nullptr) return;
    slot_ptr = nullptr;
    (role == Role::host ? host_ : client_).reset();
    paired_ = false;
    auto other = peer(role == Role::host ? Role::client : Role::host);
    if (other && !ended_) other->send(relay_message("peer_disconnected"), true, false);
    if (role == Role::host && !ended_) {
      // A room serves one hosting; the host creates a new one for its next session.
      ended_ = true;
      ttl_timer_.cancel();
      warning_timer_.cancel();
      limit_timer_.cancel();
      if (other) other->close_after_send();
      room_over = true;
    }
  }
  if (room_over) registry_.remove(code_, this);
}

void Room::end(const std::string& msg) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    ended_ = true;
    ttl_timer_.cancel();
    warning_timer_.cancel();
    limit_timer_.cancel();
    for (auto* slot : {&host_, &client_}) {
      if (auto s = slot->lock()) {
        // An empty msg only closes the sessions. A second call does nothing because ended_ is
        // already set.
        if (!msg.empty()) s->send(relay_message("error", "msg", msg), true, false);
        s->close_after_send();
      }
    }
  }
  registry_.remove(code_, this);
}

bool Room::host_present() {
  std::lock_guard lock(mutex_);
  return host_ptr_ != nullptr;
}

}  // namespace quelvane::server
