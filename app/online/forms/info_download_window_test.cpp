// The info download on the window's event loop against a real FTP server
// on the loopback interface: a server that stops answering in the middle of
// the transfer must neither freeze the window nor touch the old picture.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <random>

#include "app/online/ftp_test_server.h"
#include "app/online/info_archive_writer.h"
#include "app/online/info_download.h"
#include "app/toolkit/qt_event_loop.h"
#include "platform/test_scratch.h"

namespace rure::online {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

struct Outcome {
  bool finished = false;
  std::string error;
  int ticks = 0;             // of a 20 ms timer while the download ran
  qint64 elapsedMs = 0;
  qint64 longestGapMs = 0;   // the longest time between two ticks
};

// Runs a download on the Qt event loop while a 20 ms timer ticks. `during`
// is called on every tick with the bytes of the local archive so far.
Outcome RunOnTheWindowLoop(const InfoDownloadSetup& setup,
                           const std::function<void(uintmax_t received)>& during) {
  Outcome outcome;
  toolkit::TQtEventLoop loop;
  QEventLoop events;
  InfoDownload download(loop, setup,
                        {.finished =
                             [&] {
                               outcome.finished = true;
                               events.quit();
                             },
                         .failed =
                             [&](const std::string& error) {
                               outcome.error = error;
                               events.quit();
                             }});
  QElapsedTimer clock, gap;
  QTimer ticker;
  ticker.setInterval(20);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    ++outcome.ticks;
    outcome.longestGapMs = std::max(outcome.longestGapMs, gap.restart());
    std::error_code error;
    const uintmax_t size = fs::file_size(setup.paths.localArchive, error);
    during(error ? 0 : size);
  });
  QTimer::singleShot(60000, &events, &QEventLoop::quit);  // a safety net, far beyond the limits
  clock.start();
  gap.start();
  ticker.start();
  if (download.Start(true, [] { return false; }) == InfoStart::kStarted) events.exec();
  outcome.elapsedMs = clock.elapsed();
  return outcome;
}

class InfoDownloadWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::PyftpdlibInstalled()) {
      GTEST_SKIP() << "python3-pyftpdlib is not installed: no FTP server for the download tests";
    }
    dir_ = platform::testing::FreshTestDirectory();
    fs::create_directories(dir_ / "program/Data");
    fs::create_directories(dir_ / "served/pub/Valdo");
  }
  InfoDownloadSetup Setup(const std::string& server) {
    InfoDownloadSetup setup;
    setup.paths = InfoPathsFor((dir_ / "program").string() + "/", 101);
    setup.login = {server, "anonymous", "info@example.org"};
    setup.timeouts = {.connectMs = 5000, .responseMs = 3000, .stallSeconds = 2,
                      .operationMs = 30000};
    return setup;
  }
  fs::path dir_;
};

TEST_F(InfoDownloadWindowTest, AServerThatStopsAnsweringLeavesTheOldPictureAndTheWindowRunning) {
  // 1 MB that does not compress, sent at 100 KB a second: ten seconds of
  // transfer unless the server stops answering first.
  std::vector<uint8_t> noise(1 << 20);
  std::mt19937 random(7);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  const std::vector<uint8_t> archive = BuildInfoArchive({{"INFO_W.JPG", noise, 0}}, {});
  WriteFile(dir_ / "served/pub/Valdo/t101.gz", std::string(archive.begin(), archive.end()));
  testing::FtpTestServer server(dir_ / "served", dir_, 100 * 1024);
  ASSERT_TRUE(server.Running());
  const fs::path picture = dir_ / "program/Data/INFO_W.JPG";
  WriteFile(picture, "altes Bild");
  const std::time_t old = std::time(nullptr) - 20 * 86400;
  const utimbuf times{old, old};
  ASSERT_EQ(utime(picture.c_str(), &times), 0);

  bool frozen = false;
  int ticksWhileFrozen = 0;
  const Outcome outcome = RunOnTheWindowLoop(Setup(server.Address()), [&](uintmax_t received) {
    if (frozen) {
      ++ticksWhileFrozen;
    } else if (received > 0) {
      server.Freeze();  // mid-transfer: some bytes arrived, most are missing
      frozen = true;
    }
  });
  server.Thaw();

  ASSERT_TRUE(frozen) << "the transfer never began";
  EXPECT_FALSE(outcome.finished);
  EXPECT_TRUE(outcome.error.starts_with("Das Info-Bild konnte nicht geladen werden: "))
      << outcome.error;
  EXPECT_EQ(ReadFile(picture), "altes Bild");
  struct stat info {};
  stat(picture.c_str(), &info);
  EXPECT_EQ(info.st_mtime, old);
  EXPECT_FALSE(fs::exists(dir_ / "program/t101.gz"));  // the partial download is gone
  // The stall limit ended it, and the window's timer ticked all along.
  EXPECT_GE(outcome.elapsedMs, 2000);
  EXPECT_LT(outcome.elapsedMs, 20000);
  EXPECT_GE(ticksWhileFrozen, 40);
  EXPECT_LT(outcome.longestGapMs, 500);
}

TEST_F(InfoDownloadWindowTest, FetchesOnTheWindowLoop) {
  const std::string jpeg = "JPEG";
  const std::vector<uint8_t> archive =
      BuildInfoArchive({{"INFO_W.JPG", {jpeg.begin(), jpeg.end()}, 0}}, {});
  WriteFile(dir_ / "served/pub/Valdo/t101.gz", std::string(archive.begin(), archive.end()));
  testing::FtpTestServer server(dir_ / "served", dir_);
  ASSERT_TRUE(server.Running());
  const Outcome outcome = RunOnTheWindowLoop(Setup(server.Address()), [](uintmax_t) {});
  EXPECT_TRUE(outcome.finished) << outcome.error;
  EXPECT_EQ(ReadFile(dir_ / "program/Data/INFO_W.JPG"), "JPEG");
  EXPECT_GE(outcome.ticks, 1);
}

}  // namespace
}  // namespace rure::online
