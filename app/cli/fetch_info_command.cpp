/*
 * Runs the info-picture download from the terminal. It reads the few options and the registry
 * settings, builds an `InfoDownloadSetup`, and drives an `InfoDownload` on a `PollEventLoop`. The
 * result of `Start` decides whether any network step happens; only `kStarted` enters the loop. The
 * callbacks share the locals `ended` and `failure` with the loop's stop condition, and each step
 * text is printed as it arrives.
 */
#include "app/cli/fetch_info_command.h"

#include "app/online/info_download.h"
#include "app/online/info_schedule.h"
#include "app/online/poll_event_loop.h"
#include "app/shell/settings/command_line.h"
#include "app/shell/settings/settings.h"
#include "platform/connectivity.h"

namespace rure::cli {

const char* const kFetchInfoUsage =
    "Usage: rureredaded --fetch-info [--force] [noinfo]\n"
    "  Fetches the info picture from the FTP server of the settings (FTPServer,\n"
    "  FTPUser, FTPPassword, InfoID, FTPDelay) into the program's Data folder,\n"
    "  when it is missing or older than 14 days. --force fetches it anyway.\n"
    "Exit status: 0 fetched or not due, 1 failed, 2 wrong arguments.\n";

int RunFetchInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  bool force = false;
  std::vector<std::string> words;
  // Arguments are taken in order, so `--help` returns at once unless an unknown option came before
  // it.
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kFetchInfoUsage;
      return kFetchInfoDone;
    }
    if (arg == "--force") {
      force = true;
    } else if (arg.starts_with("-") && arg != "--fetch-info") {
      err << "rureredaded: unknown option " << arg << "\n" << kFetchInfoUsage;
      return kFetchInfoWrongArguments;
    } else if (arg != "--fetch-info") {
      words.push_back(arg);
    }
  }
  const shell::Settings settings = shell::ReadSettings();
  // The info number comes from the `InfoID` setting together with whether the words carry the
  // program's no-info word.
  const int infoNumber = online::InfoNumber(settings.infoId, shell::ReadCommandLine(words).noInfo);

  online::InfoDownloadSetup setup;
  setup.infoNumber = infoNumber;
  setup.ftpDelay = settings.ftpDelay;
  setup.paths = online::InfoPathsFor(settings.program, infoNumber);
  setup.login = {settings.ftpServer, settings.ftpUser, settings.ftpPassword};

  online::PollEventLoop loop;
  bool ended = false;
  std::string failure;
  online::InfoDownload download(
      loop, setup,
      {.step = [&](const std::string& text) { out << text << std::endl; },
       .finished = [&] { ended = true; },
       .failed =
           [&](const std::string& error) {
             failure = error;
             ended = true;
           }});
  switch (download.Start(force, platform::IsConnected)) {
    case online::InfoStart::kNotWanted:
      out << "Kein Info-Bild gewünscht (Info-Nummer " << infoNumber << ")\n";
      return kFetchInfoDone;
    case online::InfoStart::kNotDue:
      out << "Das Info-Bild " << setup.paths.pictureFile
          << " ist höchstens 14 Tage alt; --force lädt es trotzdem\n";
      return kFetchInfoDone;
    case online::InfoStart::kNoServer:
      err << "rureredaded: Kein FTP-Server eingestellt (FTPServer)\n";
      return kFetchInfoFailed;
    case online::InfoStart::kOffline:
      err << "rureredaded: Keine Verbindung zum Netz\n";
      return kFetchInfoFailed;
    case online::InfoStart::kStarted:
      break;
  }
  // A loop that stops without either callback having fired leaves no error text, so a generic
  // failure is set; a failure from the `failed` callback is kept as it is.
  if (!loop.RunUntil([&] { return ended; }) && !ended) {
    failure = "Die Verbindung endete ohne Ergebnis";
  }
  // `failure` is non-empty only after the `failed` callback or the check above.
  if (!failure.empty()) {
    err << "rureredaded: " << failure << "\n";
    return kFetchInfoFailed;
  }
  out << "Das Info-Bild liegt in " << setup.paths.pictureFile << "\n";
  return kFetchInfoDone;
}

}  // namespace rure::cli
