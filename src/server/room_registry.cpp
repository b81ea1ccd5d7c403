/*
 * Maps six-digit codes to live rooms and tracks open relay sessions, all under one mutex. create
 * limits how many rooms an owner may have and may evict one of them. It calls end and start only
 * after releasing the lock. remove matches both the code and the room, so a replaced room cannot
 * remove its successor.
 */
#include "server/room_registry.h"

#include <cstdio>
#include <vector>

#include "server/log.h"
#include "server/passwords.h"
#include "server/ws_session.h"

namespace quelvane::server {

std::string RoomRegistry::fresh_code_locked() {
  for (int attempt = 0; attempt < 64; ++attempt) {
    char code[8];
    // Codes are zero-padded to six digits, so 4211 becomes "004211". After 64 codes already in
    // use, the empty string reports failure.
    std::snprintf(code, sizeof code, "%06u", random_below(1000000));
    if (rooms_.find(code) == rooms_.end()) return code;
  }
  return {};
}

std::optional<std::string> RoomRegistry::create(std::int64_t owner_id, const Plan& plan) {
  std::shared_ptr<Room> evicted;
  std::shared_ptr<Room> room;
  {
    std::lock_guard lock(mutex_);
    std::shared_ptr<Room> oldest_waiting;
    std::int64_t in_use = 0;
    // Rooms are few per owner; a scan keeps the bookkeeping in one place.
    for (auto& [code, r] : rooms_) {
      if (r->owner_id() != owner_id) continue;
      ++in_use;
      // host_present takes the room's lock while the registry's lock is held; Room releases its
      // own lock before calling the registry. The room kept here is the last hostless room the
      // scan meets.
      if (!r->host_present()) oldest_waiting = r;
    }
    // A max_concurrent of zero or less counts as 1. With a limit of 2 and two rooms, a hostless
    // room is evicted; if both rooms have hosts, creation fails.
    std::int64_t limit = plan.max_concurrent > 0 ? plan.max_concurrent : 1;
    if (in_use >= limit) {
      if (!oldest_waiting) return std::nullopt;
      evicted = oldest_waiting;
      rooms_.erase(evicted->code());
    }
    std::string code = fresh_code_locked();
    if (code.empty()) return std::nullopt;
    room = std::make_shared<Room>(code, owner_id, plan, ioc_, *this, settings_);
    rooms_.emplace(code, room);
  }
  // The evicted room is already out of the map, and the new room may even reuse its code. The
  // pointer check in remove therefore leaves the new room alone when end calls it.
  if (evicted) evicted->end("Oda kapatildi: yeni bir oda olusturuldu.");
  room->start();
  return room->code();
}

std::shared_ptr<Room> RoomRegistry::find(const std::string& code) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(code);
  return it == rooms_.end() ? nullptr : it->second;
}

void RoomRegistry::remove(const std::string& code, const Room* room) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(code);
  if (it != rooms_.end() && it->second.get() == room) rooms_.erase(it);
}

void RoomRegistry::track(const std::shared_ptr<WsSession>& session) {
  std::lock_guard lock(mutex_);
  sessions_[session.get()] = session;
}

void RoomRegistry::untrack(const WsSession* session) {
  std::lock_guard lock(mutex_);
  sessions_.erase(session);
}

std::size_t RoomRegistry::session_count() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void RoomRegistry::close_all() {
  std::vector<std::shared_ptr<WsSession>> open;
  {
    std::lock_guard lock(mutex_);
    for (auto& [ptr, weak] : sessions_) {
      if (auto s = weak.lock()) open.push_back(std::move(s));
    }
    rooms_.clear();
  }
  // Sessions are shut down outside the lock; the rooms are dropped from the map without being
  // ended.
  for (auto& s : open) s->shutdown();
}

}  // namespace quelvane::server
