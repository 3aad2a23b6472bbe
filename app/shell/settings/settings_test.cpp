/*
 * Exercises the settings code against a private registry file that each fixture swaps in per test,
 * so every test starts from an empty registry. The tests cover the round trip through the settings
 * table (defaults, normalising on read, saving and reading back), the autostart Run value, and the
 * other start-up helpers: window placement, removal of old keys, the CD-ROM scan and finding the
 * trainer. The save tests also point XDG_CONFIG_HOME into the test directory.
 */
#include "app/shell/settings/settings.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string_view>

#include "app/shell/settings/autostart.h"
#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_cleanup.h"
#include "app/shell/settings/settings_drive_scan.h"
#include "app/shell/settings/settings_save.h"
#include "app/shell/settings/settings_table.h"
#include "app/shell/settings/settings_test_support.h"
#include "app/shell/settings/settings_trainer.h"
#include "app/shell/settings/settings_window_placement.h"

namespace rure::shell::testing {
namespace {

using platform::testing::WriteFile;

class SettingsReadTest : public SettingsTest {};

// An empty registry file means every value is missing, so each member shows the initial value
// Settings gives it.
TEST_F(SettingsReadTest, AnEmptyRegistryGivesTheDefaults) {
  Settings s = ReadSettings();
  EXPECT_EQ(s.part, 1);
  EXPECT_EQ(s.hotKey, 16471);
  EXPECT_EQ(s.hotKey1, 16433);
  EXPECT_EQ(s.hotKey2, 16434);
  EXPECT_TRUE(s.hotKeyOn);
  EXPECT_TRUE(s.seek);
  EXPECT_EQ(s.interval, 100);
  EXPECT_FALSE(s.tray);
  EXPECT_FALSE(s.autostart);
  EXPECT_FALSE(s.latGen);
  EXPECT_TRUE(s.save);
  EXPECT_TRUE(s.sound);
  EXPECT_EQ(s.fontName, "Tahoma");
  EXPECT_EQ(s.fontSize, 8);
  EXPECT_EQ(s.languageLetter, 'D');
  EXPECT_FALSE(s.noLanguageChange);
  EXPECT_EQ(s.program, "");
  EXPECT_EQ(s.cd, "");
  EXPECT_EQ(s.section, "");
  EXPECT_EQ(s.px, 0);
  EXPECT_EQ(s.pv, 0);
  EXPECT_EQ(s.ftpDelay, 0);
  EXPECT_EQ(s.infoId, 101);
  EXPECT_EQ(s.ftpServer, kDefaultFtpServer);
  EXPECT_EQ(s.ftpUser, "anonymous");
  EXPECT_EQ(s.ftpPassword, kDefaultFtpPassword);
}

// Stores values as text and as dwords to check the normalising on read: paths are upper-cased and
// gain a trailing backslash, the language letter is the text's first character, numbers are
// trimmed of blanks, and a yes/no text other than 0 or 1 keeps the default.
TEST_F(SettingsReadTest, StoredValuesAreNormalised) {
  WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]\n"
      "\"Program\"=\"c:\\\\Programme\\\\Valdo\"\n"
      "\"CD\"=\"e:\"\n"
      "\"GLC\"=\"english\"\n"
      "\"Seek\"=\"0\"\n"
      "\"Tray\"=\"1\"\n"
      "\"Save\"=\"5\"\n"
      "\"Interval\"=\" 250 \"\n"
      "\"Fontname\"=\"Arial\"\n"
      "\"Section\"=\"Englisch\"\n"
      "\"PW\"=dword:00000320\n"
      "\"InfoID\"=dword:00000005\n"
      "\"FTPServer\"=\"127.0.0.1:2121\"\n"
      "\"FTPUser\"=\"valdo\"\n"
      "\"FTPPassword\"=\"kontakt@example.org\"\n");
  Settings s = ReadSettings();
  EXPECT_EQ(s.program, "C:\\PROGRAMME\\VALDO\\");
  EXPECT_EQ(s.cd, "E:\\");
  EXPECT_EQ(s.languageLetter, 'e');
  EXPECT_FALSE(s.seek);
  EXPECT_TRUE(s.tray);
  EXPECT_TRUE(s.save);  // "5" is neither true nor false: the default
  EXPECT_EQ(s.interval, 250);
  EXPECT_EQ(s.fontName, "Arial");
  EXPECT_EQ(s.section, "Englisch");
  EXPECT_EQ(s.pw, 800);
  EXPECT_EQ(s.infoId, 5);
  EXPECT_EQ(s.ftpServer, "127.0.0.1:2121");
  EXPECT_EQ(s.ftpUser, "valdo");
  EXPECT_EQ(s.ftpPassword, "kontakt@example.org");
}

// Part's low byte is clamped into 1..2: 258 is 0x102, whose low byte 2 gives 2; 256 has low byte
// 0, raised to 1; -1 has low byte 255, lowered to 2.
TEST_F(SettingsReadTest, PartKeepsItsLowByteWithinOneAndTwo) {
  const struct {
    int32_t stored;
    int32_t side;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {7, 2}, {256, 1}, {257, 1}, {258, 2}, {-1, 2}};
  for (const auto& c : cases) {
    WriteRegInteger(kProgramKey, kSettingsSubkey, c.stored, "Part");
    EXPECT_EQ(ReadSettings().part, c.side) << c.stored;
  }
  WriteRegString(kProgramKey, kSettingsSubkey, "x", "Part");  // text that is no number reads 0
  EXPECT_EQ(ReadSettings().part, 1);
}

// Points XDG_CONFIG_HOME at a directory inside the fresh test directory, and unsets it again
// before the base fixture tears down.
class SettingsSaveTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    SettingsTest::TearDown();
  }
};

// Reads a section first, changes every written member, then saves with entry 1 current:
// SaveSettings copies that entry's first field, Latein, into Section, and all values read back
// equal. A second save with currentIndex -1 skips the Section row, so the stored value stays.
TEST_F(SettingsSaveTest, SavedSettingsReadBackAndTheOpenDictionaryBecomesTheSection) {
  WriteRegString(kProgramKey, kSettingsSubkey, "Franzoesisch", "Section");
  Settings s = ReadSettings();
  s.part = 2;
  s.hotKey = kShortcutAlt + kShortcutShift + 'Q';
  s.hotKey1 = 0;
  s.hotKey2 = kShortcutCtrl + '9';
  s.hotKeyOn = false;
  s.seek = false;
  s.interval = 400;
  s.tray = true;
  s.autostart = true;
  s.latGen = true;
  s.save = false;
  s.sound = false;
  s.fontName = "Arial";
  s.fontSize = 11;
  s.languageLetter = 'F';
  s.noLanguageChange = true;
  s.px = 10;
  s.py = 20;
  s.pw = 640;
  s.ph = 480;
  s.pv = 1;

  DictionaryList list;
  list.entries = {"Englisch|Deutsch|Englisch", "Latein|Deutsch|Latein"};
  list.currentIndex = 1;
  SaveSettings(s, list, "/opt/valdo/rureredaded");
  EXPECT_EQ(s.section, "Latein");

  Settings back = ReadSettings();
  EXPECT_EQ(back.section, "Latein");
  EXPECT_EQ(back.part, 2);
  EXPECT_EQ(back.hotKey, s.hotKey);
  EXPECT_EQ(back.hotKey1, 0);
  EXPECT_EQ(back.hotKey2, s.hotKey2);
  EXPECT_FALSE(back.hotKeyOn);
  EXPECT_FALSE(back.seek);
  EXPECT_EQ(back.interval, 400);
  EXPECT_TRUE(back.tray);
  EXPECT_TRUE(back.autostart);
  EXPECT_TRUE(back.latGen);
  EXPECT_FALSE(back.save);
  EXPECT_FALSE(back.sound);
  EXPECT_EQ(back.fontName, "Arial");
  EXPECT_EQ(back.fontSize, 11);
  EXPECT_EQ(back.languageLetter, 'F');
  EXPECT_TRUE(back.noLanguageChange);
  EXPECT_EQ(back.px, 10);
  EXPECT_EQ(back.py, 20);
  EXPECT_EQ(back.pw, 640);
  EXPECT_EQ(back.ph, 480);
  EXPECT_EQ(back.pv, 1);
  // With autostart on, the Run value is the program file followed by AUTOSTART.
  EXPECT_EQ(ReadRegString(kRunKey, kRunSubkey, "", kRunValueName),
            "/opt/valdo/rureredaded AUTOSTART");

  // Without an open dictionary the saved section stays.
  list.currentIndex = -1;
  SaveSettings(s, list, "/opt/valdo/rureredaded");
  EXPECT_EQ(ReadSettings().section, "Latein");
}

// First checks that no value name has two rows, then saves with installer values changed and no
// dictionary open: none of the kNever values nor Section may appear, while an ordinary row such as
// GLC must.
TEST_F(SettingsSaveTest, ValuesOfTheInstallerAreReadButNeverWritten) {
  std::set<std::string_view> names;
  for (const RegistrySetting& row : RegistrySettings()) {
    EXPECT_TRUE(names.insert(row.name).second) << row.name << " has two rows";
  }
  Settings s;
  s.program = "C:\\ELSEWHERE\\";
  s.cd = "F:\\";
  s.ftpDelay = 9;
  // An empty DictionaryList holds no current entry, so the Section row is skipped too.
  SaveSettings(s, DictionaryList{}, "/opt/valdo/rureredaded");
  for (const char* name :
       {"Program", "CD", "FTPDelay", "InfoID", "FTPServer", "FTPUser", "FTPPassword", "Section"}) {
    EXPECT_FALSE(Store().ReadValue(kSettingsKey, name).has_value()) << name;
  }
  EXPECT_TRUE(Store().ReadValue(kSettingsKey, "GLC").has_value());
}

// Saves once with autostart on and once with it off, then reads the Run value directly under its
// raw key and name.
TEST_F(SettingsSaveTest, AutostartOffWritesTheRunValueEmpty) {
  Settings s;
  s.autostart = true;
  SaveSettings(s, DictionaryList{}, "/opt/valdo/rureredaded");
  s.autostart = false;
  SaveSettings(s, DictionaryList{}, "/opt/valdo/rureredaded");
  std::optional<platform::RegistryValue> run = Store().ReadValue(
      "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "ZarnikZIzor");
  ASSERT_TRUE(run.has_value());  // written empty, not deleted
  EXPECT_EQ(run->type, platform::RegistryType::kText);
  EXPECT_EQ(run->text, "");
}

// Each row gives the saved place and the expected placement on a 1024x768 screen. The fallback is
// the 600x435 default centred: (1024-600)/2 = 212 and (768-435)/2 = 166. 224+800 = 1024 and
// 168+600 = 768 just fit; the INT32_MAX sums are added in 64 bits, so they fail the fit instead of
// wrapping. PV 1 gives the centred default, maximised.
TEST(WindowPlacementTest, SavedPlaceIsUsedOnlyWhenItFitsTheScreen) {
  const struct {
    int32_t px, py, pw, ph, pv;
    int32_t left, top, width, height;
    bool maximised;
  } cases[] = {
      {10, 20, 800, 600, 0, 10, 20, 800, 600, false},
      {224, 168, 800, 600, 0, 224, 168, 800, 600, false},  // touches the right and bottom edges
      {225, 20, 800, 600, 0, 212, 166, 600, 435, false},   // one pixel too far right
      {10, 169, 800, 600, 0, 212, 166, 600, 435, false},   // one pixel too low
      {-1, 20, 800, 600, 0, 212, 166, 600, 435, false},
      {10, 20, 0, 600, 0, 212, 166, 600, 435, false},
      {0, 0, 0, 0, 0, 212, 166, 600, 435, false},          // nothing saved yet
      {10, 20, INT32_MAX, 600, 0, 212, 166, 600, 435, false},  // would wrap round
      {INT32_MAX, INT32_MAX, 1, 1, 0, 212, 166, 600, 435, false},
      {10, 20, 800, 600, 1, 212, 166, 600, 435, true},
  };
  for (const auto& c : cases) {
    Settings s;
    s.px = c.px;
    s.py = c.py;
    s.pw = c.pw;
    s.ph = c.ph;
    s.pv = c.pv;
    WindowPlacement p = PlaceMainWindow(s, 1024, 768);
    EXPECT_EQ(p.left, c.left) << c.px << "," << c.py << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(p.top, c.top) << c.px << "," << c.py << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(p.width, c.width) << c.px << "," << c.py << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(p.height, c.height) << c.px << "," << c.py << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(p.maximised, c.maximised) << c.px << "," << c.py << " " << c.pw << "x" << c.ph;
  }
}

class OlderInstallationTest : public SettingsTest {};

// Builds one registry file per case that holds the program's own key, both old keys and a key
// below Vocabulary, then checks that all three go or all stay. A missing Release reads 0; dword
// 0x31 is 49 and 0x32 is 50, and text values are read as numbers too, so "49" and "0" count as old
// and "50" does not.
TEST_F(OlderInstallationTest, KeysGoOnlyWhenBothReleasesAreOld) {
  const struct {
    const char* vocabularyRelease;  // nullptr: no value
    const char* dictionaryRelease;
    bool deleted;
  } cases[] = {
      {nullptr, nullptr, true},
      {"dword:00000031", nullptr, true},
      {"dword:00000031", "dword:00000031", true},
      {"\"49\"", "\"0\"", true},
      {"dword:00000032", nullptr, false},
      {nullptr, "dword:00000032", false},
      {"dword:00000031", "\"50\"", false},
  };
  for (const auto& c : cases) {
    std::string body =
        "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Valdo\\Dictionary]\n\"Part\"=dword:00000002\n\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Vocabulary]\n";
    if (c.vocabularyRelease) body += std::string("\"Release\"=") + c.vocabularyRelease + "\n";
    // The Deeper key checks that deletion removes everything below a key.
    body += "\n[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Vocabulary\\Deeper]\n\"X\"=\"y\"\n";
    body += "\n[HKEY_LOCAL_MACHINE\\Software\\Zarnik\\Dictionary]\n";
    if (c.dictionaryRelease) body += std::string("\"Release\"=") + c.dictionaryRelease + "\n";
    WriteRegistry(body);

    RemoveOlderInstallationKeys();
    const std::string shown = std::string(c.vocabularyRelease ? c.vocabularyRelease : "-") + " " +
                              (c.dictionaryRelease ? c.dictionaryRelease : "-");
    EXPECT_EQ(Store().KeyExists("Software\\Zarnik\\Vocabulary"), !c.deleted) << shown;
    EXPECT_EQ(Store().KeyExists("Software\\Zarnik\\Vocabulary\\Deeper"), !c.deleted) << shown;
    EXPECT_EQ(Store().KeyExists("Software\\Zarnik\\Dictionary"), !c.deleted) << shown;
    EXPECT_EQ(ReadSettings().part, 2) << shown;  // the program's own key stays
  }
}

class DriveScanTest : public SettingsTest {};

// With no drives mapped the scan is empty. In the map written next, A is a CD-ROM but lies outside
// C to Z, C has no type, and the lower-case z entry still counts, so the result is E then Z in
// alphabetical order rather than the order written.
TEST_F(DriveScanTest, ListsTheMappedCdRomDrivesFromCToZ) {
  EXPECT_EQ(CdRomDriveLetters(), "");
  WriteRegistry(
      "[HKEY_LOCAL_MACHINE\\Software\\Rureredaded\\Drives]\n"
      "\"A\"=\"/media/floppy\"\n"
      "\"A.Type\"=\"CDROM\"\n"
      "\"C\"=\"/home\"\n"
      "\"z\"=\"/media/dvd\"\n"
      "\"z.Type\"=\"CDROM\"\n"
      "\"E\"=\"/media/cdrom\"\n"
      "\"E.Type\"=\"CDROM\"\n");
  EXPECT_EQ(CdRomDriveLetters(), "EZ");
}

class TrainerTest : public SettingsTest {};

// Walks three stages: no registry value, a value naming a directory without the file, then the
// file present in other letter case; the returned path keeps the spelling FindVocabularyTrainer
// builds, not the one on disk.
TEST_F(TrainerTest, TheTrainerExistsWhenItsProgramFileDoes) {
  EXPECT_FALSE(FindVocabularyTrainer().has_value());  // no value

  WriteRegString(kProgramKey, "Vocabulary", Path("trainer"), "Program");
  EXPECT_FALSE(FindVocabularyTrainer().has_value());  // no file

  WriteFile(dir_ / "trainer" / "valdo.exe", "program");  // found ignoring letter case
  std::optional<VocabularyTrainer> trainer = FindVocabularyTrainer();
  ASSERT_TRUE(trainer.has_value());
  EXPECT_EQ(trainer->programFile, Path("trainer") + "\\Valdo.exe");
  EXPECT_EQ(trainer->collectionFolder, Path("trainer") + "\\Voc\\");
}

// A Voc folder counts only once it holds the collection list, found here in lower case; a stray
// file there is not enough. The stored value already ends in a slash, so no backslash is added
// before Voc.
TEST_F(TrainerTest, ACollectionDirectoryWithoutTheProgramCountsToo) {
  WriteRegString(kProgramKey, "Vocabulary", Path("cards") + "/", "Program");
  WriteFile(dir_ / "cards" / "Voc" / "readme.txt", "no list yet");
  EXPECT_FALSE(FindVocabularyTrainer().has_value());
  WriteFile(dir_ / "cards" / "Voc" / "inhalt.dbf", "a collection list");
  std::optional<VocabularyTrainer> trainer = FindVocabularyTrainer();
  ASSERT_TRUE(trainer.has_value());
  EXPECT_EQ(trainer->collectionFolder, Path("cards") + "/Voc\\");
}

}  // namespace
}  // namespace rure::shell::testing
