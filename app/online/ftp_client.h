// The FTP client component: one logged-in FTP session driven by libcurl's
// multi interface on an event loop, so that connecting, changing directory
// and transferring never wait inside a call. Each operation reports its end
// through its callback, later, from the event loop; an empty text means
// success, otherwise it is the error message. Transfers are binary, no
// proxy is used, and every step has a time limit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/online/event_loop.h"

namespace rure::online {

struct FtpLogin {
  std::string server;  // "host" or "host:port"
  std::string user;
  std::string password;
};

struct FtpTimeouts {
  int connectMs = 15000;   // connecting and logging in
  int responseMs = 30000;  // waiting for any one reply of the server
  int stallSeconds = 30;   // a transfer that receives nothing this long is given up
  int operationMs = 300000;  // the whole of one operation
};

// The largest file a download accepts.
inline constexpr long long kMaxDownloadBytes = 64ll << 20;

class FtpClient {
 public:
  using Done = std::function<void(const std::string& error)>;

  FtpClient(EventLoop& loop, FtpLogin login, FtpTimeouts timeouts = {});
  ~FtpClient();
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Connects and logs in.
  void Connect(Done done);
  // Changes the remote directory, relative to the current one.
  void ChangeDir(const std::string& directory, Done done);
  // Downloads a file of the current remote directory to `localPath`, which
  // is created or truncated; a failed download removes it again.
  void Download(const std::string& remoteName, const std::string& localPath, Done done);
  // Says goodbye without waiting for an answer and closes every connection;
  // a running operation ends without calling its callback.
  void Disconnect();

  bool Busy() const;
  // Whether `server` is a host name or address, with an optional port,
  // that can safely be put into an address.
  static bool IsValidServer(const std::string& server);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace rure::online
