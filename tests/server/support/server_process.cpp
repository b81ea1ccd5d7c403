/*
 * Runs the server binary as a child process. spawn forks and execs QUELVANE_SERVER_BIN with the
 * given arguments, optionally sending stdout or stderr to a pipe. run_server_command collects the
 * stdout of a one-shot command and waits for it to exit. ServerProcess starts the server on a port
 * chosen by the OS, and a reader thread copies its stderr into a mutex-guarded log; wait_for_log
 * watches that log through a condition variable, and the port is parsed from the "listening on"
 * line. stop sends SIGTERM, waits up to ten seconds, then uses SIGKILL and joins the reader.
 */
#include "server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace quelvane::test {
namespace {

pid_t spawn(const std::vector<std::string>& args, int out_fd, int err_fd) {
  std::vector<char*> argv;
  std::string bin = QUELVANE_SERVER_BIN;
  argv.push_back(bin.data());
  // execv needs mutable char pointers, so the arguments are copied. argv points into bin and copy,
  // both of which live until execv has run.
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only if exec fails. _exit leaves the child without running the parent's atexit
    // handlers or flushing its buffers.
    _exit(127);
  }
  if (pid < 0) throw std::runtime_error("fork failed");
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  // Exit codes are returned as-is; a child ended by a signal gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

CommandResult run_server_command(const std::vector<std::string>& args) {
  int fds[2];
  // O_CLOEXEC keeps the pipe's own descriptors out of the exec'd program, while the copy made by
  // dup2 onto stdout stays open. The read loop therefore sees end-of-file once the command exits.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = spawn(args, fds[1], -1);
  // The parent must close its write end, or read would never see end-of-file.
  close(fds[1]);
  CommandResult result;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  result.exit_code = wait_exit(pid);
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the directory.
  std::string pattern = (std::filesystem::temp_directory_path() / "quelvane-server-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps remove_all from throwing out of a destructor.
  std::filesystem::remove_all(path_, ec);
}

ServerProcess::ServerProcess(const std::string& data_dir, const std::vector<std::string>& extra) {
  // Port 0 lets the OS pick a free port. The actual number is read back from the log.
  std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data-dir", data_dir};
  args.insert(args.end(), extra.begin(), extra.end());
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = spawn(args, -1, fds[1]);
  close(fds[1]);
  // The reader has to run before waiting for the log, because nothing else drains stderr.
  reader_ = std::thread([this, fd = fds[0]] { drain(fd); });
  // If the server does not report its address within 20 seconds, it is stopped and the log so far
  // goes into the exception.
  if (!wait_for_log("listening on ", std::chrono::seconds(20))) {
    stop();
    throw std::runtime_error("server did not start: " + log_text());
  }
  std::smatch m;
  std::string text = log_text();
  static const std::regex re("listening on 127\\.0\\.0\\.1:(\\d+)");
  if (!std::regex_search(text, m, re)) throw std::runtime_error("no address in log: " + text);
  port_ = static_cast<unsigned short>(std::stoi(m[1].str()));
}

ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::drain(int fd) {
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    std::lock_guard lock(mutex_);
    log_.append(buf, static_cast<std::size_t>(n));
    changed_.notify_all();
  }
  close(fd);
}

int ServerProcess::stop() {
  // Once the child has been reaped, later calls return the stored exit code without signalling
  // again.
  if (pid_ <= 0) return exit_code_;
  kill(pid_, SIGTERM);
  int code = -1;
  // Give the clean stop a few seconds before forcing it.
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
      break;
    }
    usleep(50 * 1000);
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    wait_exit(pid_);
    pid_ = -1;
  }
  // The reader ends at end-of-file on stderr, which comes once the child is gone, so the join
  // follows the reaping.
  if (reader_.joinable()) reader_.join();
  // After a forced kill, code is still -1, and that is what is stored and returned.
  exit_code_ = code;
  return code;
}

// Reads the VmRSS line of /proc/<pid>/status, which is given in kB; strtol skips the spaces after
// the label. Returns -1 if no such line is found.
long ServerProcess::rss_kib() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

std::string ServerProcess::log_text() {
  std::lock_guard lock(mutex_);
  return log_;
}

bool ServerProcess::wait_for_log(const std::string& text, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The predicate is checked under the lock. The call returns false if the text has not appeared
  // when the timeout runs out.
  return changed_.wait_for(lock, timeout, [&] { return log_.find(text) != std::string::npos; });
}

}  // namespace quelvane::test
