/*
 * Wraps SQLite's C API. SqlDb owns one connection opened read-write, created if missing and in
 * full-mutex mode. SqlStmt prepares one statement on that connection, binds parameters, steps rows
 * and reads columns until its destructor finalizes it. Failures are raised as SqlError carrying
 * SQLite's message.
 */
#include "server/sql.h"

#include <sqlite3.h>

namespace quelvane::server {

SqlDb::SqlDb(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    // SQLite may return a handle even when open fails; the message is read from it before it is
    // closed. A null handle is reported as out of memory.
    std::string msg = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError("cannot open database: " + msg);
  }
  // A locked database is retried for up to 5 s before a call fails with a busy error.
  sqlite3_busy_timeout(db_, 5000);
}

SqlDb::~SqlDb() { sqlite3_close(db_); }

void SqlDb::exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string msg = err != nullptr ? err : "unknown";
    sqlite3_free(err);
    throw SqlError(msg);
  }
}

std::int64_t SqlDb::changes() const { return sqlite3_changes(db_); }

SqlStmt::SqlStmt(SqlDb& db, std::string_view sql) : db_(db) {
  // The explicit length lets a string_view without a terminating NUL be prepared.
  if (sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK) {
    throw SqlError(sqlite3_errmsg(db.handle()));
  }
}

SqlStmt::~SqlStmt() { sqlite3_finalize(stmt_); }

SqlStmt& SqlStmt::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the viewed string may end before the statement
  // runs.
  sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  return *this;
}

SqlStmt& SqlStmt::bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

SqlStmt& SqlStmt::bind_null(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

bool SqlStmt::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other result, such as a constraint violation, throws with the connection's message.
  throw SqlError(sqlite3_errmsg(db_.handle()));
}

std::int64_t SqlStmt::int_at(int col) const { return sqlite3_column_int64(stmt_, col); }

std::string SqlStmt::text_at(int col) const {
  const auto* p = sqlite3_column_text(stmt_, col);
  // Uses the byte count, so embedded NULs survive. A NULL column reads as an empty string; is_null
  // tells the two apart.
  return p != nullptr ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(stmt_, col)) : std::string();
}

bool SqlStmt::is_null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }

}  // namespace quelvane::server
