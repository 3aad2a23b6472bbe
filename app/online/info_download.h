// The download of the maker's info picture: at most every 14 days, when the
// computer is online, the archive "t" + three digits + ".gz" is fetched from
// the maker's FTP server (directory pub/Valdo) into the program directory,
// extracted into its "Data" folder, and removed; the picture is then dated
// today. A step timer moves the steps along, one per tick:
//   connect and log in -> step 2: change to "pub" -> step 3: change to
//   "Valdo" -> step 4: download, extract, date the picture, disconnect.
// A failure ends the sequence and is reported; the picture's date is then
// left alone, so the next start tries again. The sequence runs on an event
// loop and never waits inside a step: the extraction runs on a thread of
// its own and reports back through a pipe the loop watches.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/online/archive_status.h"
#include "app/online/event_loop.h"
#include "app/online/ftp_client.h"

namespace rure::online {

inline constexpr const char* kInfoPictureName = "INFO_W.JPG";
inline constexpr const char* kInfoAreasName = "INFO_W.DAT";

// Where the files of the info picture lie, for the `Program` setting (a
// Windows-style directory with a trailing backslash, or empty).
struct InfoPaths {
  std::string dataDirectory;  // Program + "Data"
  std::string pictureFile;    // Program + "Data\INFO_W.JPG"
  std::string areasFile;      // Program + "Data\INFO_W.DAT"
  std::string localArchive;   // Program + the archive name
};
InfoPaths InfoPathsFor(const std::string& programDirectory, int infoNumber);

// Whether the server can be reached: a server on this computer always can;
// otherwise `isConnected` (the platform's connectivity check) is asked up
// to four times and the first positive answer counts.
bool ServerReachable(const std::string& server, const std::function<bool()>& isConnected);

struct InfoDownloadSetup {
  int infoNumber = 101;
  int32_t ftpDelay = 0;  // the step timer's interval is ftpDelay × 500 + 100 ms
  InfoPaths paths;
  FtpLogin login;
  FtpTimeouts timeouts;
};

enum class InfoStart {
  kNotWanted,  // info number 0 or less, or 999
  kNoServer,   // no FTP server is set up
  kNotDue,     // the picture is 14 days old or younger
  kOffline,    // no connection
  kStarted,    // connecting; the events tell the rest
};

struct InfoDownloadEvents {
  std::function<void(const std::string& text)> step;   // what is being done
  std::function<void()> finished;                      // the picture was fetched
  std::function<void(const std::string& error)> failed;
};

class InfoDownload {
 public:
  InfoDownload(EventLoop& loop, InfoDownloadSetup setup, InfoDownloadEvents events);
  ~InfoDownload();
  InfoDownload(const InfoDownload&) = delete;
  InfoDownload& operator=(const InfoDownload&) = delete;

  // The start rule; with `force` the 14-day rule is left out. Runs at most
  // once per object.
  InfoStart Start(bool force, const std::function<bool()>& isConnected,
                  std::time_t now = std::time(nullptr));

  bool Running() const { return running_; }
  // The step the next tick of the step timer performs (2 to 4), 0 before
  // the login and after the end.
  int Step() const { return step_; }

 private:
  void AfterLogin();
  void Tick();
  void StartTimer();
  void Fetched();
  void Extracted();
  void EndExtraction();
  void Fail(const std::string& error);
  void Tell(const std::string& text);

  EventLoop& loop_;
  InfoDownloadSetup setup_;
  InfoDownloadEvents events_;
  std::unique_ptr<FtpClient> client_;
  int timer_ = 0;
  int step_ = 0;
  bool started_ = false;
  bool running_ = false;
  // The extraction thread, its result and the pipe it reports through.
  std::thread extraction_;
  ArchiveStatus extracted_;
  int extractionDone_[2] = {-1, -1};
};

}  // namespace rure::online
