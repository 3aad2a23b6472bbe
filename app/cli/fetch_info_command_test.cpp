// rureredaded --fetch-info against a real FTP server on the loopback
// interface, with the settings of a private registry.
#include "app/cli/fetch_info_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/online/ftp_test_server.h"
#include "app/online/info_archive_writer.h"
#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_test_support.h"

namespace rure::cli {
namespace {

namespace fs = std::filesystem;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

// Each test gets a private registry from `SettingsTest` and a loopback FTP server that serves one
// archive. `Program` points into the test directory, so the picture lands in `program/Data`.
class FetchInfoTest : public shell::testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    if (!online::testing::PyftpdlibInstalled()) {
      GTEST_SKIP() << "python3-pyftpdlib is not installed: no FTP server for --fetch-info";
    }
    fs::create_directories(dir_ / "program");
    const std::string picture = "JPEG-Bytes";
    const std::vector<uint8_t> archive =
        online::BuildInfoArchive({{"INFO_W.JPG", {picture.begin(), picture.end()}, 0}}, {});
    // The archive sits where the download looks for it: the expected steps below change into `pub`
    // and `Valdo`, then fetch `t101.gz`.
    WriteFile(dir_ / "served/pub/Valdo/t101.gz", std::string(archive.begin(), archive.end()));
    server_ = std::make_unique<online::testing::FtpTestServer>(dir_ / "served", dir_);
    ASSERT_TRUE(server_->Running());
    Set("Program", Path("program"));
    Set("FTPServer", server_->Address());
  }
  void Set(const char* name, const std::string& value) {
    shell::WriteRegString(shell::kProgramKey, shell::kSettingsSubkey, value, name);
  }
  int Run(const std::vector<std::string>& args) {
    // Both streams are emptied so that each run's output is checked on its own.
    out_.str("");
    err_.str("");
    return RunFetchInfo(args, out_, err_);
  }

  std::unique_ptr<online::testing::FtpTestServer> server_;
  std::ostringstream out_, err_;
};

TEST_F(FetchInfoTest, FetchesOncePrintsTheStepsAndForceFetchesAgain) {
  ASSERT_EQ(Run({"--fetch-info"}), kFetchInfoDone) << err_.str();
  EXPECT_EQ(ReadFile(dir_ / "program/Data/INFO_W.JPG"), "JPEG-Bytes");
  for (const char* step : {"Verbinde mit 127.0.0.1:", "Angemeldet\n",
                           "Wechsle in das Verzeichnis pub\n", "Wechsle in das Verzeichnis Valdo\n",
                           "Lade t101.gz nach ", "Entpacke nach ", "Fertig\n"}) {
    EXPECT_NE(out_.str().find(step), std::string::npos) << step << " in\n" << out_.str();
  }
  // A second run right after the first finds the picture not due, and the server count stays at
  // one connection until `--force` is given.
  EXPECT_EQ(Run({"--fetch-info"}), kFetchInfoDone);
  EXPECT_NE(out_.str().find("ist höchstens 14 Tage alt"), std::string::npos) << out_.str();
  EXPECT_EQ(server_->Connections(), 1);
  EXPECT_EQ(Run({"--fetch-info", "--force"}), kFetchInfoDone) << err_.str() << out_.str();
  EXPECT_EQ(server_->Connections(), 2);
}

TEST_F(FetchInfoTest, NoInfoMakesNoConnection) {
  // `noinfo` on the command line, and later `InfoID` 0 in the registry, each suppress the download
  // even with `--force`, so the server is never contacted.
  EXPECT_EQ(Run({"--fetch-info", "--force", "noinfo"}), kFetchInfoDone);
  EXPECT_EQ(out_.str(), "Kein Info-Bild gewünscht (Info-Nummer 999)\n");
  shell::WriteRegInteger(shell::kProgramKey, shell::kSettingsSubkey, 0, "InfoID");
  EXPECT_EQ(Run({"--fetch-info", "--force"}), kFetchInfoDone);
  EXPECT_EQ(server_->Connections(), 0);
}

TEST_F(FetchInfoTest, FailuresExitWithTheErrorText) {
  // Nothing listens on port 1 of the loopback interface, so the connection fails and no picture is
  // written.
  Set("FTPServer", "127.0.0.1:1");
  EXPECT_EQ(Run({"--fetch-info"}), kFetchInfoFailed);
  EXPECT_TRUE(err_.str().starts_with("rureredaded: Das Info-Bild konnte nicht geladen werden: "))
      << err_.str();
  EXPECT_FALSE(fs::exists(dir_ / "program/Data/INFO_W.JPG"));

  // An empty server setting stops at `Start` with `kNoServer`, before any connection is tried.
  Set("FTPServer", "");
  EXPECT_EQ(Run({"--fetch-info"}), kFetchInfoFailed);
  EXPECT_EQ(err_.str(), "rureredaded: Kein FTP-Server eingestellt (FTPServer)\n");

  EXPECT_EQ(Run({"--fetch-info", "--frobnicate"}), kFetchInfoWrongArguments);
  EXPECT_EQ(Run({"--fetch-info", "--help"}), kFetchInfoDone);
  EXPECT_TRUE(out_.str().starts_with("Usage: rureredaded --fetch-info [--force]"));
}

}  // namespace
}  // namespace rure::cli
