/*
 * Keeps plans, users, access tokens, devices and key/value settings in one SQLite database. The
 * constructor turns on WAL journaling, NORMAL sync and foreign keys, then migrate creates the
 * version 1 schema in one transaction when user_version is below 1. Each public method takes
 * mutex_ for its whole body. A multi-statement method such as user_for_subject or add_token
 * therefore runs without interleaving with other calls on this Store. Rows become Plan, User and
 * Device values, and missing rows become empty optionals or empty strings.
 */
#include "server/store.h"

#include <ctime>

namespace quelvane::server {
namespace {

// The seeded plans carry a sort column that fixes their listing order in plans().
constexpr const char* kSchemaV1 = R"sql(
CREATE TABLE plans(
  id TEXT PRIMARY KEY, name TEXT NOT NULL, max_secs INTEGER NOT NULL,
  max_concurrent INTEGER NOT NULL, file_transfer INTEGER NOT NULL, sort INTEGER NOT NULL);
CREATE TABLE users(
  id INTEGER PRIMARY KEY, email TEXT NOT NULL UNIQUE, full_name TEXT NOT NULL DEFAULT '',
  password_hash TEXT, auth_subject TEXT UNIQUE, plan_id TEXT NOT NULL REFERENCES plans(id),
  created_at INTEGER NOT NULL);
CREATE TABLE tokens(
  hash TEXT PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id), expires_at INTEGER NOT NULL);
CREATE INDEX tokens_expiry ON tokens(expires_at);
CREATE TABLE devices(
  user_id INTEGER NOT NULL REFERENCES users(id), machine_id TEXT NOT NULL, device_name TEXT NOT NULL,
  platform TEXT NOT NULL, first_seen_at INTEGER NOT NULL, last_seen_at INTEGER NOT NULL,
  session_count INTEGER NOT NULL, PRIMARY KEY(user_id, machine_id));
CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO plans VALUES
  ('free', 'Free', 900, 1, 0, 0),
  ('starter', 'Starter', 3600, 1, 1, 1),
  ('pro', 'Pro', 14400, 3, 1, 2),
  ('enterprise', 'Enterprise', 0, 25, 1, 3);
)sql";

// Ends with a space so a WHERE or ORDER BY clause can be appended. COALESCE makes a NULL
// password_hash read as an empty string.
constexpr const char* kUserCols = "SELECT id, email, full_name, COALESCE(password_hash, ''), plan_id FROM users ";

// Wall-clock seconds, used for created_at and token expiry; device times come in from callers
// instead.
std::int64_t now_secs() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

Store::Store(const std::string& path) : db_(path) {
  // foreign_keys is a per-connection setting, so it is set on every open, before migrate touches
  // the schema.
  db_.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  migrate();
}

void Store::migrate() {
  std::lock_guard lock(mutex_);
  SqlStmt version(db_, "PRAGMA user_version");
  version.step();
  std::int64_t current = version.int_at(0);
  // Refuses a database whose schema version is above what this code knows, rather than running on
  // it.
  if (current > schema_version) throw SqlError("database is from a newer server");
  if (current < 1) {
    // IMMEDIATE takes the write lock up front. On any failure the rollback leaves user_version at
    // 0, so the next start tries the migration again.
    db_.exec("BEGIN IMMEDIATE");
    try {
      db_.exec(kSchemaV1);
      db_.exec("PRAGMA user_version = 1");
      db_.exec("COMMIT");
    } catch (...) {
      db_.exec("ROLLBACK");
      throw;
    }
  }
}

std::vector<Plan> Store::plans() {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, "SELECT id, name, max_secs, max_concurrent, file_transfer FROM plans ORDER BY sort, id");
  std::vector<Plan> out;
  while (s.step()) out.push_back({s.text_at(0), s.text_at(1), s.int_at(2), s.int_at(3), s.int_at(4) != 0});
  return out;
}

std::optional<Plan> Store::plan(const std::string& id) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, "SELECT id, name, max_secs, max_concurrent, file_transfer FROM plans WHERE id = ?");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return Plan{s.text_at(0), s.text_at(1), s.int_at(2), s.int_at(3), s.int_at(4) != 0};
}

void Store::upsert_plan(const Plan& p) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_,
            "INSERT INTO plans(id, name, max_secs, max_concurrent, file_transfer, sort) "
            "VALUES(?, ?, ?, ?, ?, (SELECT COALESCE(MAX(sort), 0) + 1 FROM plans)) "
            "ON CONFLICT(id) DO UPDATE SET max_secs = excluded.max_secs, "
            "max_concurrent = excluded.max_concurrent, file_transfer = excluded.file_transfer");
  s.bind(1, p.id).bind(2, p.name).bind(3, p.max_secs).bind(4, p.max_concurrent).bind(5, std::int64_t{p.file_transfer});
  s.run();
}

std::optional<User> Store::one_user(SqlStmt& s) {
  // Reads only one row per call; users() calls it in a loop to walk the result set.
  if (!s.step()) return std::nullopt;
  return User{s.int_at(0), s.text_at(1), s.text_at(2), s.text_at(3), s.text_at(4)};
}

std::optional<User> Store::create_user(const std::string& email, const std::string& full_name,
                                       const std::string& password_hash) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_,
            "INSERT INTO users(email, full_name, password_hash, plan_id, created_at) VALUES(?, ?, ?, 'free', ?) "
            "ON CONFLICT(email) DO NOTHING RETURNING id, email, full_name, password_hash, plan_id");
  s.bind(1, email).bind(2, full_name).bind(3, password_hash).bind(4, now_secs());
  auto user = one_user(s);
  // Steps the statement to completion so the insert is finished before the statement is finalized.
  if (user) s.run();
  return user;
}

std::optional<User> Store::user_by_email(const std::string& email) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, std::string(kUserCols) + "WHERE email = ?");
  s.bind(1, email);
  return one_user(s);
}

std::optional<User> Store::user_by_id(std::int64_t id) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, std::string(kUserCols) + "WHERE id = ?");
  s.bind(1, id);
  return one_user(s);
}

User Store::user_for_subject(const std::string& subject, const std::string& email) {
  std::lock_guard lock(mutex_);
  {
    SqlStmt s(db_, std::string(kUserCols) + "WHERE auth_subject = ?");
    s.bind(1, subject);
    if (auto u = one_user(s)) return *u;
  }
  {
    // Links an existing account of that email only if no subject is linked to it yet.
    SqlStmt link(db_, "UPDATE users SET auth_subject = ? WHERE email = ? AND auth_subject IS NULL");
    link.bind(1, subject).bind(2, email).run();
  }
  // changes() reports the linking UPDATE. Zero means no unlinked account has that email, so a new
  // free account is inserted, or nothing when the email is already taken.
  if (db_.changes() == 0) {
    SqlStmt add(db_,
                "INSERT INTO users(email, auth_subject, plan_id, created_at) VALUES(?, ?, 'free', ?) "
                "ON CONFLICT(email) DO NOTHING");
    add.bind(1, email).bind(2, subject).bind(3, now_secs()).run();
  }
  // Re-read by subject. No row here means the email belongs to an account linked to another
  // subject, which is reported by throwing.
  SqlStmt s(db_, std::string(kUserCols) + "WHERE auth_subject = ?");
  s.bind(1, subject);
  if (auto u = one_user(s)) return *u;
  throw SqlError("email belongs to another hosted identity");
}

std::vector<User> Store::users() {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, std::string(kUserCols) + "ORDER BY id");
  std::vector<User> out;
  while (auto u = one_user(s)) out.push_back(*u);
  return out;
}

bool Store::set_plan(const std::string& email, const std::string& plan_id) {
  std::lock_guard lock(mutex_);
  // The EXISTS guard makes an unknown plan id change nothing; an unknown email likewise changes
  // nothing, and both return false.
  SqlStmt s(db_, "UPDATE users SET plan_id = ? WHERE email = ? AND EXISTS(SELECT 1 FROM plans WHERE id = ?)");
  s.bind(1, plan_id).bind(2, email).bind(3, plan_id).run();
  return db_.changes() > 0;
}

void Store::add_token(const std::string& token_hash, std::int64_t user_id, std::int64_t expires_at) {
  std::lock_guard lock(mutex_);
  // Each new token first deletes every expired one, so the table does not keep dead rows.
  SqlStmt purge(db_, "DELETE FROM tokens WHERE expires_at <= ?");
  purge.bind(1, now_secs()).run();
  SqlStmt s(db_, "INSERT INTO tokens(hash, user_id, expires_at) VALUES(?, ?, ?)");
  s.bind(1, token_hash).bind(2, user_id).bind(3, expires_at).run();
}

std::optional<std::int64_t> Store::user_of_token(const std::string& token_hash, std::int64_t now) {
  std::lock_guard lock(mutex_);
  // The strict > means a token whose expires_at equals now already counts as expired, matching the
  // purge's <=.
  SqlStmt s(db_, "SELECT user_id FROM tokens WHERE hash = ? AND expires_at > ?");
  s.bind(1, token_hash).bind(2, now);
  if (!s.step()) return std::nullopt;
  return s.int_at(0);
}

void Store::record_device(std::int64_t user_id, const Device& d) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_,
            "INSERT INTO devices(user_id, machine_id, device_name, platform, first_seen_at, last_seen_at, "
            "session_count) VALUES(?1, ?2, ?3, ?4, ?5, ?5, 1) ON CONFLICT(user_id, machine_id) DO UPDATE SET "
            "device_name = excluded.device_name, platform = excluded.platform, "
            "last_seen_at = excluded.last_seen_at, session_count = session_count + 1");
  s.bind(1, user_id).bind(2, d.machine_id).bind(3, d.device_name).bind(4, d.platform).bind(5, d.last_seen_at).run();
}

std::vector<Device> Store::devices(std::int64_t user_id) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_,
            "SELECT machine_id, device_name, platform, last_seen_at, session_count FROM devices "
            "WHERE user_id = ? ORDER BY last_seen_at DESC, rowid DESC");
  s.bind(1, user_id);
  std::vector<Device> out;
  while (s.step()) out.push_back({s.text_at(0), s.text_at(1), s.text_at(2), s.int_at(3), s.int_at(4)});
  return out;
}

std::string Store::setting(const std::string& key) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, "SELECT value FROM settings WHERE key = ?");
  s.bind(1, key);
  // A missing key reads as an empty string, the same as a stored empty value.
  return s.step() ? s.text_at(0) : std::string();
}

void Store::set_setting(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  SqlStmt s(db_, "INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  s.bind(1, key).bind(2, value).run();
}

void Store::checkpoint() {
  std::lock_guard lock(mutex_);
  // TRUNCATE copies the WAL into the main file and resets the WAL file to zero length.
  db_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

}  // namespace quelvane::server
