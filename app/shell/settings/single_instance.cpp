#include "app/shell/settings/single_instance.h"

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/registry_store.h"

namespace rure::shell {
namespace {

// The request lines, by InstanceRequest.
constexpr std::string_view kRequests[] = {"restore\n", "capture 1\n", "capture 2\n"};
constexpr char kAnswer[] = "ok\n";
constexpr int kAnswerTimeoutMs = 2000;
constexpr int kRequestTimeoutMs = 1000;
// A name held by a process that does not (yet, or any more) listen: the
// claim is tried again for about a second.
constexpr int kClaimAttempts = 20;
constexpr auto kClaimPause = std::chrono::milliseconds(50);

class Socket {
 public:
  explicit Socket(int fd = -1) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

struct AbstractAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

AbstractAddress AddressFor(std::string_view name) {
  AbstractAddress result;
  result.address.sun_family = AF_UNIX;
  std::string path = "rureredaded/" + std::to_string(geteuid()) + "/" + std::string(name);
  const size_t room = sizeof(result.address.sun_path) - 1;  // the leading zero byte
  if (path.size() > room) path.resize(room);
  std::memcpy(result.address.sun_path + 1, path.data(), path.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
  return result;
}

bool WaitReadable(int fd, int timeoutMs) {
  pollfd watched{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&watched, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Reads one line ("...\n") of at most a few bytes, waiting at most the
// timeout for each piece.
std::string ReadShortLine(int fd, int timeoutMs) {
  std::string line;
  char buffer[16];
  while (line.size() < sizeof buffer && line.find('\n') == std::string::npos) {
    if (!WaitReadable(fd, timeoutMs)) break;
    ssize_t got = recv(fd, buffer, sizeof buffer - line.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  return line;
}

bool SendAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t sent = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    text.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

bool PeerIsSameUser(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

enum class Ask { kAnswered, kNobodyListens, kFailed };

// Connects to the holder of the name and asks it to do `request`.
Ask AskHolder(const AbstractAddress& where, InstanceRequest request) {
  Socket connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (connection.get() < 0) return Ask::kFailed;
  if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&where.address),
              where.length) != 0) {
    return errno == ECONNREFUSED || errno == ENOENT ? Ask::kNobodyListens : Ask::kFailed;
  }
  // The holder listens: it exists, whatever becomes of the request. The
  // answer is awaited so that the holder has seen the request before this
  // start ends.
  if (SendAll(connection.get(), kRequests[static_cast<size_t>(request)])) {
    ReadShortLine(connection.get(), kAnswerTimeoutMs);
  }
  return Ask::kAnswered;
}

}  // namespace

std::string DefaultInstanceName() {
  // FNV-1a of the registry file's path: stable across builds and processes.
  uint64_t hash = 14695981039346656037ull;
  for (char c : platform::DefaultRegistryPath()) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

SingleInstance::SingleInstance(std::string_view name, InstanceRequest request) {
  const AbstractAddress where = AddressFor(name);
  for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
    Socket listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (listener.get() < 0) return;
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&where.address), where.length) ==
        0) {
      if (listen(listener.get(), SOMAXCONN) == 0) listener_ = listener.release();
      return;
    }
    if (errno != EADDRINUSE) return;
    switch (AskHolder(where, request)) {
      case Ask::kAnswered:
        secondStart_ = true;
        return;
      case Ask::kFailed:
        return;
      case Ask::kNobodyListens:
        std::this_thread::sleep_for(kClaimPause);
        break;
    }
  }
}

SingleInstance::~SingleInstance() {
  if (listener_ >= 0) close(listener_);
}

void SingleInstance::ServeRequests(const std::function<void(InstanceRequest)>& serve) {
  if (listener_ < 0) return;
  for (;;) {
    Socket connection(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nothing more waiting (EAGAIN) or the listener failed
    }
    if (!PeerIsSameUser(connection.get())) continue;
    const std::string line = ReadShortLine(connection.get(), kRequestTimeoutMs);
    size_t kind = 0;
    while (kind < std::size(kRequests) && line != kRequests[kind]) ++kind;
    if (kind == std::size(kRequests)) continue;
    if (serve) serve(static_cast<InstanceRequest>(kind));
    SendAll(connection.get(), kAnswer);
  }
}

}  // namespace rure::shell
