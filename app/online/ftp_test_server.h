// A real FTP server on the loopback interface for the download tests:
// pyftpdlib (Debian's python3-pyftpdlib) serving a directory anonymously on
// a free port, with a log of the connections it accepted. Tests skip when
// pyftpdlib is not installed.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace rure::online::testing {

inline constexpr const char* kPython = "/usr/bin/python3";

inline bool PyftpdlibInstalled() {
  const std::string command = std::string(kPython) + " -c 'import pyftpdlib' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

class FtpTestServer {
 public:
  // Serves `root`; `bytesPerSecond` above 0 slows downloads to that rate.
  FtpTestServer(const std::filesystem::path& root, const std::filesystem::path& work,
                int bytesPerSecond = 0)
      : portFile_(work / "ftp.port"), log_(work / "ftp.connections") {
    std::filesystem::remove(portFile_);
    std::filesystem::remove(log_);
    std::ofstream(log_).flush();
    const std::string script = std::string(ONLINE_TESTDATA) + "/ftp_server.py";
    const std::string rate = std::to_string(bytesPerSecond);
    const std::string rootText = root.string(), portText = portFile_.string(), logText = log_.string();
    const char* argv[] = {kPython, script.c_str(), rootText.c_str(), portText.c_str(),
                          logText.c_str(), rate.c_str(), nullptr};
    // The server's own log goes to a file beside the others.
    const std::string serverLog = (work / "ftp.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, serverLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    const int spawned =
        posix_spawn(&pid_, kPython, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 200 && !std::filesystem::exists(portFile_); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream(portFile_) >> port_;
  }
  ~FtpTestServer() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;

  bool Running() const { return pid_ > 0 && port_ > 0; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // The server stops answering (and goes on again) without closing anything.
  void Freeze() { kill(pid_, SIGSTOP); }
  void Thaw() { kill(pid_, SIGCONT); }
  // How many clients have connected so far.
  int Connections() const {
    std::ifstream in(log_);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }

 private:
  std::filesystem::path portFile_, log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace rure::online::testing
