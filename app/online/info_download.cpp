/*
 * Runs the info picture download on an event loop. Start checks whether a fetch is wanted, due and
 * reachable, then logs in; AfterLogin and Tick use one-shot timers to change into two directories
 * and then download. Fetched hands the extraction to a thread that reports back through a pipe,
 * and Extracted or Fail ends the run. step_, timer_ and the pipe descriptors are shared between
 * these steps, and every end goes through Disconnect and resets step_ to 0.
 */
#include "app/online/info_download.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>

#include "app/online/info_schedule.h"
#include "app/online/safe_extraction.h"
#include "platform/paths.h"

namespace rure::online {
namespace {

constexpr const char* kFailurePrefix = "Das Info-Bild konnte nicht geladen werden: ";

// The host of "host", "host:port", "[v6]" or "[v6]:port".
std::string HostOf(const std::string& server) {
  // A bracket without its closing one leaves the whole text as the host.
  if (!server.empty() && server.front() == '[') {
    const size_t close = server.find(']');
    return close == std::string::npos ? server : server.substr(1, close - 1);
  }
  const size_t colon = server.find(':');
  // A single colon means host:port; two or more, as in a bare IPv6 address, mean the whole text is
  // the host.
  if (colon != std::string::npos && server.find(':', colon + 1) == std::string::npos) {
    return server.substr(0, colon);
  }
  return server;
}

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

}  // namespace

InfoPaths InfoPathsFor(const std::string& programDirectory, int infoNumber) {
  InfoPaths paths;
  paths.dataDirectory = platform::ResolvePath(programDirectory + "Data");
  paths.pictureFile = platform::ResolvePath(programDirectory + "Data\\" + kInfoPictureName);
  paths.areasFile = platform::ResolvePath(programDirectory + "Data\\" + kInfoAreasName);
  paths.localArchive = platform::ResolvePath(programDirectory + InfoArchiveName(infoNumber));
  return paths;
}

bool ServerReachable(const std::string& server, const std::function<bool()>& isConnected) {
  if (IsLoopbackHost(HostOf(server))) return true;
  // The four checks follow one another with no wait in between.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (isConnected()) return true;
  }
  return false;
}

InfoDownload::InfoDownload(EventLoop& loop, InfoDownloadSetup setup, InfoDownloadEvents events)
    : loop_(loop), setup_(std::move(setup)), events_(std::move(events)) {}

InfoDownload::~InfoDownload() {
  if (timer_) loop_.StopTimer(timer_);
  EndExtraction();
}

InfoStart InfoDownload::Start(bool force, const std::function<bool()>& isConnected,
                              std::time_t now) {
  if (!WantsInfoPicture(setup_.infoNumber)) return InfoStart::kNotWanted;
  // A build without the maker's server, and no FTPServer setting.
  if (setup_.login.server.empty()) return InfoStart::kNoServer;
  // The due test comes before started_, so a second Start on a recent picture also reports
  // kNotDue.
  if (!force && !FetchIsDue(setup_.paths.pictureFile, now)) return InfoStart::kNotDue;
  if (started_) return InfoStart::kNotDue;  // once per program start
  if (!ServerReachable(setup_.login.server, isConnected)) return InfoStart::kOffline;
  // started_ is set only after reachability passes, so an offline Start can be repeated later.
  started_ = true;
  running_ = true;
  client_ = std::make_unique<FtpClient>(loop_, setup_.login, setup_.timeouts);
  Tell("Verbinde mit " + setup_.login.server + " als " + setup_.login.user);
  client_->Connect([this](const std::string& error) {
    if (!error.empty()) return Fail(error);
    AfterLogin();
  });
  return InfoStart::kStarted;
}

void InfoDownload::AfterLogin() {
  Tell("Angemeldet");
  step_ = 2;
  StartTimer();
}

void InfoDownload::StartTimer() {
  timer_ = loop_.StartTimer(StepIntervalMilliseconds(setup_.ftpDelay), [this] {
    // timer_ is cleared before Tick, so the destructor never stops a timer that has already fired.
    timer_ = 0;
    Tick();
  });
}

void InfoDownload::Tick() {
  switch (step_) {
    case 2:
    case 3: {
      const std::string directory = step_ == 2 ? "pub" : "Valdo";
      Tell("Wechsle in das Verzeichnis " + directory);
      client_->ChangeDir(directory, [this](const std::string& error) {
        if (!error.empty()) return Fail(error);
        // Only a successful change moves on to the next step; step 4 starts no timer, because the
        // download callback carries on.
        ++step_;
        StartTimer();
      });
      break;
    }
    case 4: {
      const std::string name = InfoArchiveName(setup_.infoNumber);
      // A leftover archive of an earlier attempt goes first.
      unlink(setup_.paths.localArchive.c_str());
      Tell("Lade " + name + " nach " + setup_.paths.localArchive);
      client_->Download(name, setup_.paths.localArchive, [this](const std::string& error) {
        if (!error.empty()) return Fail(error);
        Fetched();
      });
      break;
    }
    default:
      break;
  }
}

void InfoDownload::Fetched() {
  Tell("Entpacke nach " + setup_.paths.dataDirectory);
  // Close-on-exec keeps the pipe out of child processes, and non-blocking keeps the thread's
  // single write from stalling.
  if (pipe2(extractionDone_, O_CLOEXEC | O_NONBLOCK) != 0) {
    return Fail(std::string("Kein Kanal für das Entpacken: ") + strerror(errno));
  }
  loop_.WatchSocket(extractionDone_[0], EventLoop::kRead,
                    [this](int, bool, bool) { Extracted(); });
  // The thread works on its own copy of the paths; it writes only extracted_ and the pipe.
  const InfoPaths paths = setup_.paths;
  const int doneWriter = extractionDone_[1];
  extraction_ = std::thread([this, paths, doneWriter] {
    std::error_code ignored;
    std::filesystem::create_directories(paths.dataDirectory, ignored);
    extracted_ = ExtractInfoArchive(paths.localArchive, paths.dataDirectory);
    const char done = 1;
    // The one byte is written again if a signal interrupts it; a full pipe is not a concern for a
    // single write.
    while (write(doneWriter, &done, 1) < 0 && errno == EINTR) {
    }
  });
}

void InfoDownload::EndExtraction() {
  // The join comes before extracted_ is read, which makes the thread's result visible on the loop
  // thread.
  if (extraction_.joinable()) extraction_.join();
  if (extractionDone_[0] >= 0) {
    // The loop stops watching the read end before it is closed, so no callback is left on a closed
    // descriptor.
    loop_.WatchSocket(extractionDone_[0], EventLoop::kNone, {});
    close(extractionDone_[0]);
    close(extractionDone_[1]);
    extractionDone_[0] = extractionDone_[1] = -1;
  }
}

void InfoDownload::Extracted() {
  EndExtraction();
  const ArchiveStatus status = extracted_;
  if (!status.ok()) return Fail(NumberedMessage(status));
  // The archive is removed only on success, and the picture is dated only if the archive actually
  // contained one; DateFileToday's result is ignored.
  unlink(setup_.paths.localArchive.c_str());
  if (access(setup_.paths.pictureFile.c_str(), F_OK) == 0) DateFileToday(setup_.paths.pictureFile);
  client_->Disconnect();
  step_ = 0;
  running_ = false;
  Tell("Fertig");
  if (events_.finished) events_.finished();
}

void InfoDownload::Fail(const std::string& error) {
  client_->Disconnect();
  step_ = 0;
  running_ = false;
  if (events_.failed) events_.failed(kFailurePrefix + error);
}

void InfoDownload::Tell(const std::string& text) {
  if (events_.step) events_.step(text);
}

}  // namespace rure::online
