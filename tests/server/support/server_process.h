#pragma once
// Runs the real quelvane-server binary on 127.0.0.1 with a port of its own choosing and a
// temporary data folder; collects its log lines.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quelvane::test {

struct CommandResult {
  int exit_code = -1;
  std::string out;
};

// Runs the binary to completion (admin commands) and captures its standard output.
CommandResult run_server_command(const std::vector<std::string>& args);

// A fresh folder under the temp directory, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class ServerProcess {
 public:
  // Starts the server with `--listen 127.0.0.1:0 --data-dir DIR` and `extra` flags; waits until
  // it reports its address.
  ServerProcess(const std::string& data_dir, const std::vector<std::string>& extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  // Sends SIGTERM and returns the exit status (-1 when it had to be killed); later calls return
  // the same status.
  int stop();
  // Resident memory in KiB from /proc.
  long rss_kib() const;
  std::string log_text();
  // Waits until a log line contains `text`.
  bool wait_for_log(const std::string& text, std::chrono::milliseconds timeout);

 private:
  void drain(int fd);

  pid_t pid_ = -1;
  int exit_code_ = -1;
  unsigned short port_ = 0;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string log_;
};

}  // namespace quelvane::test
