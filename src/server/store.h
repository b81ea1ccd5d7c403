#pragma once
// The server's durable records in SQLite (WAL): plans, accounts, access tokens, devices.
// Thread-safe: one connection, every call under one lock.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/sql.h"

namespace quelvane::server {

struct Plan {
  std::string id;
  std::string name;
  std::int64_t max_secs = 0;
  std::int64_t max_concurrent = 1;
  bool file_transfer = false;
};

struct User {
  std::int64_t id = 0;
  std::string email;
  std::string full_name;
  std::string password_hash;  // empty for accounts of the hosted auth service
  std::string plan_id;
};

struct Device {
  std::string machine_id;
  std::string device_name;
  std::string platform;
  std::int64_t last_seen_at = 0;  // unix milliseconds
  std::int64_t session_count = 0;
};

class Store {
 public:
  static constexpr int schema_version = 1;

  explicit Store(const std::string& path);

  std::vector<Plan> plans();
  std::optional<Plan> plan(const std::string& id);
  void upsert_plan(const Plan& plan);

  // Returns nothing when the email is taken.
  std::optional<User> create_user(const std::string& email, const std::string& full_name,
                                  const std::string& password_hash);
  std::optional<User> user_by_email(const std::string& email);
  std::optional<User> user_by_id(std::int64_t id);
  // The account of a hosted-auth subject; links an existing account of that email, or creates
  // one on the free plan.
  User user_for_subject(const std::string& subject, const std::string& email);
  std::vector<User> users();
  bool set_plan(const std::string& email, const std::string& plan_id);

  void add_token(const std::string& token_hash, std::int64_t user_id, std::int64_t expires_at);
  std::optional<std::int64_t> user_of_token(const std::string& token_hash, std::int64_t now);

  void record_device(std::int64_t user_id, const Device& device);
  std::vector<Device> devices(std::int64_t user_id);

  // Persistent random secret for development sign-in tokens.
  std::string setting(const std::string& key);
  void set_setting(const std::string& key, const std::string& value);

  void checkpoint();

 private:
  void migrate();
  std::optional<User> one_user(SqlStmt& stmt);

  std::mutex mutex_;
  SqlDb db_;
};

}  // namespace quelvane::server
