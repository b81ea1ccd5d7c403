#pragma once
// Thin RAII owners of an SQLite connection and its prepared statements.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quelvane::server {

struct SqlError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SqlDb {
 public:
  explicit SqlDb(const std::string& path);
  ~SqlDb();
  SqlDb(const SqlDb&) = delete;
  SqlDb& operator=(const SqlDb&) = delete;

  // Runs fixed SQL text without parameters (schema, pragmas).
  void exec(const char* sql);
  sqlite3* handle() const { return db_; }
  std::int64_t changes() const;

 private:
  sqlite3* db_ = nullptr;
};

class SqlStmt {
 public:
  SqlStmt(SqlDb& db, std::string_view sql);
  ~SqlStmt();
  SqlStmt(const SqlStmt&) = delete;
  SqlStmt& operator=(const SqlStmt&) = delete;

  SqlStmt& bind(int index, std::string_view text);
  SqlStmt& bind(int index, std::int64_t value);
  SqlStmt& bind_null(int index);
  // Steps once: true while a row is there, false when done.
  bool step();
  void run() { while (step()) {} }

  std::int64_t int_at(int col) const;
  std::string text_at(int col) const;
  bool is_null(int col) const;

 private:
  SqlDb& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace quelvane::server
