// The download steps against a real FTP server on the loopback interface.
#include "app/online/info_download.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>

#include "app/online/ftp_test_server.h"
#include "app/online/info_archive_writer.h"
#include "app/online/info_schedule.h"
#include "app/online/poll_event_loop.h"
#include "platform/test_scratch.h"

namespace rure::online {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFile;
using platform::testing::WriteFile;
using testing::FtpTestServer;

// Turns a text into the byte vector that ArchiveSource and BuildInfoArchive take.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Noon of the local day, `days` earlier. mktime normalizes a tm_mday of zero or below into an
// earlier month, and tm_isdst -1 lets it choose daylight saving itself. Noon keeps the day number
// stable across daylight-saving changes.
std::time_t DaysAgo(int days) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_mday -= days;
  local.tm_hour = 12;
  local.tm_min = local.tm_sec = 0;
  local.tm_isdst = -1;
  return mktime(&local);
}

// Sets both the access and modification time; only the modification time is read by FetchIsDue.
void SetDate(const fs::path& file, std::time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(utime(file.c_str(), &times), 0);
}

std::time_t DateOf(const fs::path& file) {
  // If stat fails, info stays zeroed and 0 is returned.
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_mtime;
}

class InfoDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every download test needs a real FTP server, so without pyftpdlib each one is skipped rather
    // than failed.
    if (!testing::PyftpdlibInstalled()) {
      GTEST_SKIP() << "python3-pyftpdlib is not installed: no FTP server for the download tests";
    }
    dir_ = platform::testing::FreshTestDirectory();
    program_ = dir_ / "program";
    fs::create_directories(program_);
    served_ = dir_ / "served";
    // The served tree mirrors the server layout that the download walks: pub, then Valdo.
    fs::create_directories(served_ / "pub/Valdo");
    // The default archive for info number 101 holds a picture and an area file, and the tests
    // check for both by their contents.
    PutArchive("t101.gz", {{"INFO_W.JPG", Bytes("neues Bild"), 0},
                           {"INFO_W.DAT", Bytes("10,20,100,30,info.htm\n"), 0}});
  }

  void PutArchive(const std::string& name, const std::vector<ArchiveSource>& files) {
    // Default options, so each block is compressed unless compressing does not make it smaller.
    const std::vector<uint8_t> bytes = BuildInfoArchive(files, {});
    WriteFile(served_ / "pub/Valdo" / name, std::string(bytes.begin(), bytes.end()));
  }

  InfoDownloadSetup Setup(const std::string& server, int infoNumber = 101) {
    InfoDownloadSetup setup;
    setup.infoNumber = infoNumber;
    // The trailing slash is needed because InfoPathsFor appends "Data" and the archive name
    // directly to the directory.
    setup.paths = InfoPathsFor(program_.string() + "/", infoNumber);
    setup.login = {server, "anonymous", "info@example.org"};
    // The program's own connect and answer limits; a stall of a few seconds
    // gives up a transfer. Tests run two at a time on a loaded machine.
    setup.timeouts = {.connectMs = 15000, .responseMs = 15000, .stallSeconds = 4,
                      .operationMs = 30000};
    return setup;
  }

  // Runs the download to its end; returns the error, empty on success.
  struct Run {
    InfoStart start;
    bool finished = false;
    std::string error;
    std::vector<std::string> steps;
    std::vector<std::chrono::steady_clock::time_point> stepTimes;
  };
  // A fresh loop and InfoDownload on each call, so started_ never blocks a later Fetch in the same
  // test.
  Run Fetch(const InfoDownloadSetup& setup, bool force = false) {
    Run run;
    PollEventLoop loop;
    bool ended = false;
    InfoDownload download(loop, setup,
                          {.step =
                               [&](const std::string& text) {
                                 run.steps.push_back(text);
                                 run.stepTimes.push_back(std::chrono::steady_clock::now());
                               },
                           .finished = [&] { run.finished = ended = true; },
                           .failed =
                               [&](const std::string& error) {
                                 run.error = error;
                                 ended = true;
                               }});
    // The connectivity check always answers false; only loopback servers, which skip the check,
    // can start.
    run.start = download.Start(force, [] { return false; });
    // The loop is run only after a start; otherwise no event would ever set `ended`, and RunUntil
    // would never return.
    if (run.start == InfoStart::kStarted) loop.RunUntil([&] { return ended; });
    return run;
  }

  fs::path Picture() const { return program_ / "Data/INFO_W.JPG"; }

  fs::path dir_, program_, served_;
};

TEST_F(InfoDownloadTest, FetchesAMissingPictureAndDatesItToday) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  const Run run = Fetch(Setup(server.Address()));
  ASSERT_EQ(run.start, InfoStart::kStarted);
  EXPECT_TRUE(run.finished) << run.error;
  EXPECT_EQ(ReadFile(Picture()), "neues Bild");
  EXPECT_EQ(ReadFile(program_ / "Data/INFO_W.DAT"), "10,20,100,30,info.htm\n");
  EXPECT_FALSE(fs::exists(program_ / "t101.gz"));
  // Compares calendar days, so a day change during the run is the only way for this to differ.
  EXPECT_EQ(LocalDayNumber(DateOf(Picture())), LocalDayNumber(std::time(nullptr)));
  // One run uses exactly one FTP connection.
  EXPECT_EQ(server.Connections(), 1);
  EXPECT_EQ(run.steps.front(), "Verbinde mit " + server.Address() + " als anonymous");
}

// The extraction runs beside the loop: a timer started as it begins runs
// before the download reports its end, which a step that extracted on the
// loop's own thread could never allow.
TEST_F(InfoDownloadTest, TheLoopRunsOnWhileTheArchiveIsExtracted) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  PollEventLoop loop;
  bool ended = false, probeRan = false, probeBeforeEnd = false;
  std::string error;
  InfoDownload download(loop, Setup(server.Address()),
                        {.step =
                             [&](const std::string& text) {
                               if (text.starts_with("Entpacke nach ")) {
                                 // A zero-delay timer started when extraction begins must fire
                                 // while the thread is still running, before `finished`.
                                 loop.StartTimer(0, [&] { probeRan = true; });
                               }
                             },
                         .finished =
                             [&] {
                               probeBeforeEnd = probeRan;
                               ended = true;
                             },
                         .failed =
                             [&](const std::string& text) {
                               error = text;
                               ended = true;
                             }});
  ASSERT_EQ(download.Start(false, [] { return false; }), InfoStart::kStarted);
  loop.RunUntil([&] { return ended; });
  EXPECT_EQ(error, "");
  EXPECT_TRUE(probeBeforeEnd);
  EXPECT_EQ(ReadFile(Picture()), "neues Bild");
}

TEST_F(InfoDownloadTest, FourteenDaysOldIsKeptFifteenDaysOldIsFetched) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  WriteFile(Picture(), "altes Bild");
  // Fourteen days back gives a day difference of 14, and FetchIsDue needs more than 14.
  SetDate(Picture(), DaysAgo(14));
  EXPECT_EQ(Fetch(Setup(server.Address())).start, InfoStart::kNotDue);
  EXPECT_EQ(ReadFile(Picture()), "altes Bild");
  // kNotDue is returned before any connection attempt.
  EXPECT_EQ(server.Connections(), 0);

  SetDate(Picture(), DaysAgo(15));
  const Run run = Fetch(Setup(server.Address()));
  EXPECT_TRUE(run.finished) << run.error;
  EXPECT_EQ(ReadFile(Picture()), "neues Bild");
  EXPECT_EQ(server.Connections(), 1);

  // --force leaves the 14-day rule out.
  EXPECT_TRUE(Fetch(Setup(server.Address()), /*force=*/true).finished);
  EXPECT_EQ(server.Connections(), 2);
}

TEST_F(InfoDownloadTest, NoInfoAndInfoNumberZeroMakeNoConnection) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  // InfoNumber(101, true) gives 999, which WantsInfoPicture rejects just as it rejects 0.
  EXPECT_EQ(Fetch(Setup(server.Address(), InfoNumber(101, /*noInfo=*/true)), true).start,
            InfoStart::kNotWanted);
  EXPECT_EQ(Fetch(Setup(server.Address(), 0), true).start, InfoStart::kNotWanted);
  EXPECT_FALSE(fs::exists(Picture()));
  EXPECT_EQ(server.Connections(), 0);
}

TEST_F(InfoDownloadTest, ALeftoverArchiveIsReplacedAndRemoved) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  // The leftover file is deleted before the download, so its contents never reach extraction.
  WriteFile(program_ / "t101.gz", "Rest eines abgebrochenen Versuchs");
  const Run run = Fetch(Setup(server.Address()));
  EXPECT_TRUE(run.finished) << run.error;
  EXPECT_EQ(ReadFile(Picture()), "neues Bild");
  EXPECT_FALSE(fs::exists(program_ / "t101.gz"));
}

TEST_F(InfoDownloadTest, FailuresLeaveThePictureAndItsDate) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  WriteFile(Picture(), "altes Bild");
  const std::time_t old = DaysAgo(20);
  SetDate(Picture(), old);

  // No archive for info number 102 on the server.
  Run run = Fetch(Setup(server.Address(), 102));
  EXPECT_FALSE(run.finished);
  EXPECT_TRUE(run.error.starts_with("Das Info-Bild konnte nicht geladen werden: ")) << run.error;
  EXPECT_FALSE(fs::exists(program_ / "t102.gz"));

  // A damaged archive.
  std::vector<uint8_t> bytes = BuildInfoArchive({{"INFO_W.JPG", Bytes("kaputtes Bild"), 0}}, {});
  // Flipping one bit in the last byte makes the archive fail its checksum, and the test expects
  // that numbered message in full.
  bytes.back() ^= 1;
  WriteFile(served_ / "pub/Valdo/t103.gz", std::string(bytes.begin(), bytes.end()));
  run = Fetch(Setup(server.Address(), 103));
  EXPECT_EQ(run.error,
            "Das Info-Bild konnte nicht geladen werden: Fehler 8: Falsche Checksumme: Die im "
            "Archiv gespeicherten Daten sind ungültig");

  // No directory "Valdo".
  fs::rename(served_ / "pub/Valdo", served_ / "pub/Anders");
  run = Fetch(Setup(server.Address()));
  EXPECT_FALSE(run.error.empty());
  EXPECT_EQ(run.steps.back(), "Wechsle in das Verzeichnis Valdo");

  // None of the three failures touched the picture or moved its date, so the next start will try
  // again.
  EXPECT_EQ(ReadFile(Picture()), "altes Bild");
  EXPECT_EQ(DateOf(Picture()), old);
}

TEST_F(InfoDownloadTest, NoServerOrAnInvalidOneIsAnError) {
  // A port on which nothing listens: the connection is refused.
  const Run refused = Fetch(Setup("127.0.0.1:1"));
  EXPECT_TRUE(refused.error.starts_with("Das Info-Bild konnte nicht geladen werden: "))
      << refused.error;
  // The test expects the client to reject this server text and report it, quoted, after the
  // failure prefix.
  const Run invalid = Fetch(Setup("127.0.0.1/evil?x"));
  EXPECT_EQ(invalid.error,
            "Das Info-Bild konnte nicht geladen werden: Ungültiger FTP-Server \"127.0.0.1/evil?x\"");
  // No server set up: nothing is tried.
  EXPECT_EQ(Fetch(Setup("")).start, InfoStart::kNoServer);
  // Offline: no attempt at all.
  InfoDownloadSetup setup = Setup("ftp.example.org");
  PollEventLoop loop;
  InfoDownload download(loop, setup, {});
  int asked = 0;
  EXPECT_EQ(download.Start(true, [&] { return ++asked, false; }), InfoStart::kOffline);
  EXPECT_EQ(asked, 4);
}

TEST_F(InfoDownloadTest, StepsFollowTheStepDelay) {
  FtpTestServer server(served_, dir_);
  ASSERT_TRUE(server.Running());
  InfoDownloadSetup setup = Setup(server.Address());
  // With ftpDelay 1 the interval is 1 × 500 + 100 = 600 ms; the checks allow 590 ms for timer
  // jitter.
  setup.ftpDelay = 1;  // 600 ms between the steps
  const Run run = Fetch(setup);
  ASSERT_TRUE(run.finished) << run.error;
  const auto at = [&](const std::string& text) {
    for (size_t i = 0; i < run.steps.size(); ++i) {
      if (run.steps[i] == text) return run.stepTimes[i];
    }
    ADD_FAILURE() << "no step " << text;
    return std::chrono::steady_clock::time_point{};
  };
  using std::chrono::milliseconds;
  EXPECT_GE(at("Wechsle in das Verzeichnis pub") - at("Angemeldet"), milliseconds(590));
  EXPECT_GE(at("Wechsle in das Verzeichnis Valdo") - at("Wechsle in das Verzeichnis pub"),
            milliseconds(590));
}

TEST(ServerReachable, LoopbackNeedsNoNetwork) {
  const auto offline = [] { return false; };
  EXPECT_TRUE(ServerReachable("127.0.0.1:2121", offline));
  EXPECT_TRUE(ServerReachable("localhost", offline));
  EXPECT_TRUE(ServerReachable("[::1]:21", offline));
  EXPECT_FALSE(ServerReachable("ftp.example.org", offline));
  int answers = 0;
  // The third call answers true, so a fourth call is never made.
  EXPECT_TRUE(ServerReachable("ftp.example.org", [&] { return ++answers == 3; }));
  EXPECT_EQ(answers, 3);
}

TEST(InfoPaths, BelowTheProgramDirectory) {
  // For 5, "000" + "5" gives "0005", whose last three digits make t005.gz; the backslashes of
  // "Data\" come out as slashes here.
  const InfoPaths paths = InfoPathsFor("/opt/valdo/", 5);
  EXPECT_EQ(paths.dataDirectory, "/opt/valdo/Data");
  EXPECT_EQ(paths.pictureFile, "/opt/valdo/Data/INFO_W.JPG");
  EXPECT_EQ(paths.areasFile, "/opt/valdo/Data/INFO_W.DAT");
  EXPECT_EQ(paths.localArchive, "/opt/valdo/t005.gz");
}

}  // namespace
}  // namespace rure::online
