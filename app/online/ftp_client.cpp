#include "app/online/ftp_client.h"

// curl_multi_socket_all is marked deprecated, but it is the one call that
// runs every transfer of a multi handle and reports each one's sockets.
#define CURL_DISABLE_DEPRECATION 1
#include <curl/curl.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

namespace rure::online {

struct FtpClient::Session {
  EventLoop& loop;
  FtpLogin login;
  FtpTimeouts timeouts;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  std::vector<std::string> directories;  // the current remote directory
  int curlTimer = 0;                     // the loop's timer for curl's timeout
  int nudgeTimer = 0;                    // runs a transfer that waits on nothing
  std::set<int> openSockets;             // opened by curl and not yet closed
  std::set<int> watchedSockets;
  bool running = false;
  Done pending;
  int output = -1;  // the file a download writes
  std::string outputPath;
  long long received = 0;
  bool writeFailed = false;
  char errorText[CURL_ERROR_SIZE] = {};
  // Deferred callbacks check that the session still exists.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  Session(EventLoop& l, FtpLogin log, FtpTimeouts t)
      : loop(l), login(std::move(log)), timeouts(t) {}

  std::string Url(const std::vector<std::string>& path, const std::string& file) const;
  void Start(const std::string& url, bool listOnly, Done done);
  void OnSocket(int fd, bool readable, bool writable);
  void OnTimeout();
  void Nudge();
  void CheckDone();
  void Finish(CURLcode result);
  // Calls `done` with `error` from the loop, unless the session ends first.
  void Later(Done done, const std::string& error);
  void CloseOutput(bool keep);
  void Close();

  static int SocketCallback(CURL*, curl_socket_t fd, int what, void* self, void*);
  static int TimerCallback(CURLM*, long milliseconds, void* self);
  static curl_socket_t OpenSocket(void* self, curlsocktype, curl_sockaddr* address);
  static int CloseSocket(void* self, curl_socket_t fd);
  static size_t Write(char* data, size_t size, size_t count, void* self);
};

namespace {

constexpr int kNudgeMilliseconds = 20;

void InitialiseCurlOnce() {
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
}

std::string Escaped(CURL* easy, const std::string& text) {
  char* escaped = curl_easy_escape(easy, text.c_str(), static_cast<int>(text.size()));
  std::string result = escaped ? escaped : "";
  curl_free(escaped);
  return result;
}

}  // namespace

bool FtpClient::IsValidServer(const std::string& server) {
  if (server.empty() || server.size() > 255) return false;
  for (char c : server) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::strchr(".-_:[]", c) == nullptr) {
      return false;
    }
  }
  return true;
}

std::string FtpClient::Session::Url(const std::vector<std::string>& path,
                                    const std::string& file) const {
  std::string url = "ftp://" + login.server + "/";
  for (const std::string& directory : path) url += Escaped(easy, directory) + "/";
  return url + Escaped(easy, file);
}

int FtpClient::Session::SocketCallback(CURL*, curl_socket_t fd, int what, void* self, void*) {
  auto* session = static_cast<Session*>(self);
  if (what == CURL_POLL_REMOVE) {
    session->watchedSockets.erase(fd);
    session->loop.WatchSocket(fd, EventLoop::kNone, {});
    return 0;
  }
  int interest = EventLoop::kNone;
  if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) interest |= EventLoop::kRead;
  if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) interest |= EventLoop::kWrite;
  session->watchedSockets.insert(fd);
  session->loop.WatchSocket(fd, interest, [session](int socket, bool readable, bool writable) {
    session->OnSocket(socket, readable, writable);
  });
  return 0;
}

int FtpClient::Session::TimerCallback(CURLM*, long milliseconds, void* self) {
  auto* session = static_cast<Session*>(self);
  if (session->curlTimer) session->loop.StopTimer(session->curlTimer);
  session->curlTimer = 0;
  if (milliseconds >= 0) {
    session->curlTimer = session->loop.StartTimer(static_cast<int>(milliseconds), [session] {
      session->curlTimer = 0;
      session->OnTimeout();
    });
  }
  return 0;
}

curl_socket_t FtpClient::Session::OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  const int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd >= 0) static_cast<Session*>(self)->openSockets.insert(fd);
  return fd >= 0 ? fd : CURL_SOCKET_BAD;
}

int FtpClient::Session::CloseSocket(void* self, curl_socket_t fd) {
  static_cast<Session*>(self)->openSockets.erase(fd);
  return close(fd);
}

size_t FtpClient::Session::Write(char* data, size_t size, size_t count, void* self) {
  auto* session = static_cast<Session*>(self);
  const size_t bytes = size * count;
  session->received += static_cast<long long>(bytes);
  if (session->output < 0 || session->received > kMaxDownloadBytes) {
    session->writeFailed = true;
    return 0;
  }
  size_t done = 0;
  while (done < bytes) {
    const ssize_t written = write(session->output, data + done, bytes - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      session->writeFailed = true;
      return 0;
    }
    done += static_cast<size_t>(written);
  }
  return bytes;
}

void FtpClient::Session::Start(const std::string& url, bool listOnly, Done done) {
  if (running || !multi) {
    // One operation at a time, and none after Disconnect.
    Later(std::move(done), "Die FTP-Verbindung ist beschäftigt oder getrennt");
    return;
  }
  running = true;
  pending = std::move(done);
  errorText[0] = 0;
  received = 0;
  writeFailed = false;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOBODY, listOnly ? 1L : 0L);
  curl_multi_add_handle(multi, easy);
}

void FtpClient::Session::OnSocket(int fd, bool readable, bool writable) {
  int running_handles = 0;
  curl_multi_socket_action(multi, fd,
                           (readable ? CURL_CSELECT_IN : 0) | (writable ? CURL_CSELECT_OUT : 0),
                           &running_handles);
  CheckDone();
}

void FtpClient::Session::OnTimeout() {
  int running_handles = 0;
  curl_multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running_handles);
  CheckDone();
}

// libcurl can leave a transfer with no socket to wait on and only its
// long time limit pending: when the server's passive-mode reply is already
// there as the command goes out, the data connection is set up but not
// started until curl runs the transfer again, which no socket event will
// ever cause. While an operation runs and curl watches no socket, the
// transfer is run again every few milliseconds.
void FtpClient::Session::Nudge() {
  int running_handles = 0;
  curl_multi_socket_all(multi, &running_handles);
  CheckDone();
}

void FtpClient::Session::CheckDone() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE || message->easy_handle != easy) continue;
    const CURLcode result = message->data.result;
    // The connection stays in the multi handle's cache for the next step.
    curl_multi_remove_handle(multi, easy);
    Finish(result);
  }
  if (running && watchedSockets.empty() && nudgeTimer == 0) {
    nudgeTimer = loop.StartTimer(kNudgeMilliseconds, [this] {
      nudgeTimer = 0;
      Nudge();
    });
  }
}

void FtpClient::Session::CloseOutput(bool keep) {
  if (output >= 0) {
    close(output);
    output = -1;
    if (!keep) unlink(outputPath.c_str());
  }
}

void FtpClient::Session::Finish(CURLcode result) {
  running = false;
  std::string error;
  if (result != CURLE_OK) {
    error = errorText[0] ? errorText : curl_easy_strerror(result);
    if (writeFailed && received > kMaxDownloadBytes) {
      error = "Die Datei ist größer als " + std::to_string(kMaxDownloadBytes) + " Bytes";
    }
  }
  if (output >= 0 && result == CURLE_OK && fsync(output) != 0) {
    error = "Die Datei \"" + outputPath + "\" kann nicht geschrieben werden: " + strerror(errno);
  }
  CloseOutput(error.empty());
  // The callback runs from the loop, so that it may start the next
  // operation or end the session without curl on the stack.
  Done done = std::move(pending);
  pending = nullptr;
  Later(std::move(done), error);
}

void FtpClient::Session::Later(Done done, const std::string& error) {
  if (!done) return;
  auto session = std::weak_ptr<bool>(alive);
  loop.StartTimer(0, [session, done, error] {
    if (!session.expired()) done(error);
  });
}

void FtpClient::Session::Close() {
  if (!multi) return;
  // A polite goodbye that waits for nothing: curl would otherwise wait for
  // the answer to its QUIT, which a server that stopped answering never sends.
  for (int fd : openSockets) {
    send(fd, "QUIT\r\n", 6, MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(fd, SHUT_RDWR);
  }
  if (running) {
    curl_multi_remove_handle(multi, easy);
    running = false;
    pending = nullptr;
  }
  CloseOutput(false);
  curl_multi_cleanup(multi);
  multi = nullptr;
  curl_easy_cleanup(easy);
  easy = nullptr;
  if (curlTimer) loop.StopTimer(curlTimer);
  curlTimer = 0;
  if (nudgeTimer) loop.StopTimer(nudgeTimer);
  nudgeTimer = 0;
  for (int fd : watchedSockets) loop.WatchSocket(fd, EventLoop::kNone, {});
  watchedSockets.clear();
}

FtpClient::FtpClient(EventLoop& loop, FtpLogin login, FtpTimeouts timeouts)
    : session_(std::make_unique<Session>(loop, std::move(login), timeouts)) {
  InitialiseCurlOnce();
  Session& s = *session_;
  s.multi = curl_multi_init();
  s.easy = curl_easy_init();
  curl_multi_setopt(s.multi, CURLMOPT_SOCKETFUNCTION, &Session::SocketCallback);
  curl_multi_setopt(s.multi, CURLMOPT_SOCKETDATA, &s);
  curl_multi_setopt(s.multi, CURLMOPT_TIMERFUNCTION, &Session::TimerCallback);
  curl_multi_setopt(s.multi, CURLMOPT_TIMERDATA, &s);

  CURL* easy = s.easy;
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(easy, CURLOPT_USERNAME, s.login.user.c_str());
  curl_easy_setopt(easy, CURLOPT_PASSWORD, s.login.password.c_str());
  curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy, whatever the environment says
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);  // binary
  curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connectMs));
  curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                   static_cast<long>((timeouts.responseMs + 999) / 1000));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stallSeconds));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.operationMs));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxDownloadBytes));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, s.errorText);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &Session::OpenSocket);
  curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, &s);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &Session::CloseSocket);
  curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &s);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Session::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &s);
}

FtpClient::~FtpClient() { session_->Close(); }

void FtpClient::Connect(Done done) {
  Session& s = *session_;
  if (!IsValidServer(s.login.server)) {
    s.Later(std::move(done), "Ungültiger FTP-Server \"" + s.login.server + "\"");
    return;
  }
  s.directories.clear();
  s.Start(s.Url({}, ""), true, std::move(done));
}

void FtpClient::ChangeDir(const std::string& directory, Done done) {
  Session& s = *session_;
  std::vector<std::string> path = s.directories;
  path.push_back(directory);
  // The new directory counts once the server has entered it.
  s.Start(s.Url(path, ""), true, [&s, path, done = std::move(done)](const std::string& error) {
    if (error.empty()) s.directories = path;
    done(error);
  });
}

void FtpClient::Download(const std::string& remoteName, const std::string& localPath, Done done) {
  Session& s = *session_;
  if (s.running || !s.multi) {
    s.Later(std::move(done), "Die FTP-Verbindung ist beschäftigt oder getrennt");
    return;
  }
  s.output = open(localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (s.output < 0) {
    s.Later(std::move(done),
            "Die Datei \"" + localPath + "\" kann nicht angelegt werden: " + strerror(errno));
    return;
  }
  s.outputPath = localPath;
  s.Start(s.Url(s.directories, remoteName), false, std::move(done));
}

void FtpClient::Disconnect() { session_->Close(); }

bool FtpClient::Busy() const { return session_->running; }

}  // namespace rure::online
