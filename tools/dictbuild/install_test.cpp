/*
 * Runs InstallDictionaries against a scratch share directory that holds only the German-English
 * trans file and the Latin FreeDict database, with a file-backed registry store. The fixture
 * rebuilds that tree from test data for every test. The tests cover what gets built and
 * registered, when a table counts as up to date, a table kept after its source is gone, and a
 * failed build.
 */
#include "tools/dictbuild/install.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

#include "engine/qrd60.h"
#include "formats/dictionary/dictionary_kind.h"
#include "platform/test_scratch.h"
#include "tools/dictbuild/table_encryption.h"

namespace rure::dictbuild {
namespace {

namespace fs = std::filesystem;
using platform::testing::FreshTestDirectory;
using platform::testing::ReadFile;
using platform::testing::WriteFile;

const std::string kTestData = DICTBUILD_TESTDATA;

// Writes the content gzip-compressed and creates the parent directories. ASSERT_NE returns from
// this helper only, not from the calling test.
void WriteGzip(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  gzFile file = gzopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  gzwrite(file, content.data(), static_cast<unsigned>(content.size()));
  gzclose(file);
}

// Absent values read as "<missing>", so a failed comparison shows which value was not there.
std::string Text(platform::RegistryStore& registry, const std::string& key, const char* name) {
  const auto value = registry.ReadValue(key, name);
  return value ? value->text : "<missing>";
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qm_ErrorLevel(0);
    dir_ = FreshTestDirectory();
    // A share directory with the German-English text and the Latin database.
    WriteFile(dir_ / "share/trans/de-en", ReadFile(kTestData + "/trans-sample"));
    WriteFile(dir_ / "share/dictd/freedict-lat-deu.index", ReadFile(kTestData + "/latin-sample.index"));
    // The Latin source counts as available only with its dictd text file beside the index, so a
    // compressed copy of the sample text is written as well.
    WriteGzip(dir_ / "share/dictd/freedict-lat-deu.dict.dz", ReadFile(kTestData + "/latin-sample.dict"));
    options_.dataDir = (dir_ / "data").string();
    options_.programDir = "/opt/rureredaded";
    options_.shareDir = (dir_ / "share").string();
    registry_ = std::make_unique<platform::RegistryStore>((dir_ / "registry.reg").string());
  }

  std::string Install() {
    std::ostringstream log;
    EXPECT_EQ(InstallDictionaries(options_, *registry_, log), 0) << log.str();
    return log.str();
  }

  fs::path dir_;
  InstallOptions options_;
  std::unique_ptr<platform::RegistryStore> registry_;
};

TEST_F(InstallTest, BuildsTheAvailableDictionariesAndRegistersThem) {
  const std::string log = Install();
  const std::string settings = kSettingsKey;
  EXPECT_EQ(Text(*registry_, settings, "Program"), "/opt/rureredaded");
  // Only the two entries whose sources are installed get section keys.
  EXPECT_EQ(registry_->SubkeyNames(settings), (std::vector<std::string>{"Englisch", "Latein"}));

  const std::string english = settings + "\\Englisch";
  EXPECT_EQ(Text(*registry_, english, "Dictionary"), (dir_ / "data/Englisch/DEUENG.DBF").string());
  EXPECT_EQ(Text(*registry_, english, "TextM"), "Deutsch");
  EXPECT_EQ(Text(*registry_, english, "TextF"), "Englisch");
  // The English package is named after the trans file, the only English source present here.
  EXPECT_EQ(Text(*registry_, english, "Package"), "trans-de-en");
  const std::string latin = settings + "\\Latein";
  const std::string latinTable = Text(*registry_, latin, "Dictionary");
  EXPECT_EQ(latinTable, (dir_ / "data/Latein/LATDEU.DBF").string());
  EXPECT_EQ(Text(*registry_, latin, "TextF"), "Latein");
  EXPECT_EQ(Text(*registry_, latin, "Package"), "dict-freedict-lat-deu");
  // The Latin table's file name begins with "L", and DictionaryKindOf must read it as a Latin
  // table.
  EXPECT_EQ(dictionary::DictionaryKindOf(latinTable), dictionary::DictionaryKind::kLatin);
  EXPECT_NE(log.find("Franzoesisch: source not installed, skipped"), std::string::npos) << log;

  // The Latin table: headwords on side 2 with their forms.
  ASSERT_GE(qm_UseEx(latinTable.c_str(), nullptr, QM_READONLY, QM_NSX, 0), 1) << qm_ErrorText();
  // The install encrypted the table, so the password the build uses is set before any record is
  // read.
  qm_SetPassword(rure::dictbuild::kDictionaryPassword);
  EXPECT_EQ(qm_RecCount(), 6);
  std::vector<std::string> foreign;
  for (qm_GoTop(); !qm_Eof(); qm_Skip(1)) {
    char buffer[128];
    qm_GetField("W2", buffer, sizeof buffer);
    foreign.push_back(buffer);
  }
  qm_Close();
  // Only presence is checked, since record order follows the build's ordering.
  EXPECT_NE(std::find(foreign.begin(), foreign.end(), "puella/puellae, f"), foreign.end());
  EXPECT_NE(std::find(foreign.begin(), foreign.end(), "amo/amare"), foreign.end());
}

TEST_F(InstallTest, RebuildsOnlyWhatIsMissingOrOlderThanItsSource) {
  Install();
  const fs::path english = dir_ / "data/Englisch/DEUENG.DBF";
  const fs::path latin = dir_ / "data/Latein/LATDEU.DBF";
  const auto englishTime = fs::last_write_time(english);
  const auto latinTime = fs::last_write_time(latin);

  // A second run finds both stamps current and leaves the tables untouched.
  std::string log = Install();
  EXPECT_NE(log.find("Englisch: " + english.string() + " is up to date"), std::string::npos) << log;
  EXPECT_NE(log.find("Latein: " + latin.string() + " is up to date"), std::string::npos) << log;
  EXPECT_EQ(fs::last_write_time(english), englishTime);

  // A newer source, and a table removed by hand, are built again.
  fs::last_write_time(dir_ / "share/trans/de-en", englishTime + std::chrono::hours(1));
  // Moving the source's time an hour past the table's makes the stamp older than its input, and
  // the removed table fails the check on its own.
  fs::remove(latin);
  log = Install();
  EXPECT_NE(log.find("Englisch: building"), std::string::npos) << log;
  EXPECT_NE(log.find("Latein: building"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(latin));

  // With force set, a table that is up to date is built again.
  options_.force = true;
  EXPECT_NE(Install().find("Latein: building"), std::string::npos);
  (void)latinTime;
}

TEST_F(InstallTest, ATableStaysRegisteredWhenItsPackageIsRemoved) {
  Install();
  // Removing the index makes the Latin source unavailable. The section key is deleted so that this
  // run must register the kept table again.
  fs::remove(dir_ / "share/dictd/freedict-lat-deu.index");
  registry_->DeleteKey(std::string(kSettingsKey) + "\\Latein");
  const std::string log = Install();
  EXPECT_NE(log.find("Latein: source not installed; keeping"), std::string::npos) << log;
  EXPECT_TRUE(registry_->KeyExists(std::string(kSettingsKey) + "\\Latein"));
}

TEST_F(InstallTest, AFailedBuildIsReportedAndNotRegistered) {
  // A plain file where the table's directory should go makes the English build fail, while the
  // Latin one still succeeds.
  WriteFile(dir_ / "data/Englisch", "a file where the directory should be");
  std::ostringstream log;
  EXPECT_EQ(InstallDictionaries(options_, *registry_, log), 1);
  EXPECT_NE(log.str().find("FAILED"), std::string::npos) << log.str();
  EXPECT_FALSE(registry_->KeyExists(std::string(kSettingsKey) + "\\Englisch"));
  EXPECT_TRUE(registry_->KeyExists(std::string(kSettingsKey) + "\\Latein"));
}

}  // namespace
}  // namespace rure::dictbuild
