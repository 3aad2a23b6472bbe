// The sound-table search against drives of a scratch drive map: a hard-disk
// directory and CD drives whose directories hold (or lack) a medium with a
// medium description and sound data.
#include "app/sound/locate_sound_tables.h"

#include <fstream>
#include <memory>

#include "app/sound/sound_fixture.h"
#include "platform/drive_map.h"
#include "platform/paths.h"
#include "platform/registry_store.h"
#include "platform/test_scratch.h"

namespace rure::sound {
namespace {

namespace fs = std::filesystem;

// Every test gets a scratch registry holding the drive map, and a hint dialog that records each
// request while answer_ chooses the reply; without answer_ the reply is Ignorieren.
class LocateSoundTablesTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    registry_ = std::make_unique<platform::testing::ScopedRegistryFile>(dir_ / "registry.reg");
    // C: the hard disk; E:, F: CD-ROM drives, empty until a test inserts a CD.
    MapDrive('C', "hd", false);
    MapDrive('E', "cd-e", true);
    MapDrive('F', "cd-f", true);
    section_.textF = "Englisch";
    section_.cdName = "Sprachkurs Englisch";
    // Set by hand, so the scan visits E: before F:.
    locator_.cdDrives = "EF";
    locator_.hintDialog = [this](const HintRequest& request) {
      hints_.push_back(request);
      return answer_ ? answer_(request) : HintAnswer{};
    };
  }

  // Writes the letter's directory into the drive map and, for CD drives, a Type of CDROM.
  void MapDrive(char letter, const std::string& name, bool cd) {
    fs::create_directories(dir_ / name);
    platform::Registry().WriteText(platform::kDriveMapKey, std::string(1, letter),
                                   (dir_ / name).string());
    if (cd) platform::Registry().WriteText(platform::kDriveMapKey, std::string(1, letter) + ".Type", "CDROM");
  }

  // A CD in the drive: its sound table and medium description.
  void InsertCd(const std::string& drive, int release, const std::string& textF = "Englisch",
                const char* descriptionFile = "Valdo.ini") {
    MakeSoundTable(dir_ / drive / "SOUND" / "ENGLISCH.DBF", {{1, TestClip(100, 1)}});
    // The padded Sound value checks that the scan trims it; the lines end in CR LF.
    std::ofstream(dir_ / drive / descriptionFile)
        << "[Dictionary]\r\nSound= SOUND\\ENGLISCH.DBF \r\nReleaseS=" << release
        << "\r\nTextF=" << textF << "\r\n";
  }

  SoundAvailability Locate() { return LocateSoundTables(locator_, section_, foreign_, mother_); }

  // The directory the side-2 table was opened from, relative to the test's.
  std::string ForeignDirectory() const {
    // Gives, for example, cd-f/SOUND when the table came from F:.
    return fs::relative(platform::ResolvePath(foreign_.Directory()), dir_).string();
  }

  std::unique_ptr<platform::testing::ScopedRegistryFile> registry_;
  SoundSection section_;
  SoundLocator locator_;
  std::vector<HintRequest> hints_;
  std::function<HintAnswer(const HintRequest&)> answer_;
  orrery::TOrreryTable foreign_{"WaveTableFremdsprache"};
  orrery::TOrreryTable mother_{"WaveTableMuttersprache"};
};

// C: has no medium description, so the found release defaults to the required 9 and the table
// passes step 4.
TEST_F(LocateSoundTablesTest, AHardDiskTableWithoutMediumDescriptionIsTakenWhateverItsRelease) {
  MakeSoundTable(dir_ / "hd" / "sound" / "SOUND2.DBF", {{1, TestClip(100, 1)}});
  section_.sound = "C:\\SOUND\\SOUND2.DBF";
  section_.releaseS = 9;
  const SoundAvailability available = Locate();
  EXPECT_TRUE(available.foreign);
  EXPECT_FALSE(available.mother);  // the standard layout opens side 2 only
  EXPECT_TRUE(hints_.empty());
  EXPECT_EQ(ForeignDirectory(), "hd/sound");
}

// E: at 3 is below 4, so the scan goes on; F: at 5 replaces it and is new enough, so no hint
// shows.
TEST_F(LocateSoundTablesTest, TheNewestCdThatIsNewEnoughIsChosenWithoutDialog) {
  InsertCd("cd-e", 3);
  InsertCd("cd-f", 5);
  section_.releaseS = 4;
  EXPECT_TRUE(Locate().foreign);
  EXPECT_TRUE(hints_.empty());
  EXPECT_EQ(ForeignDirectory(), "cd-f/SOUND");
}

// E: is named but empty, so step 1 rejects it; F:'s description under the second file name gives
// release 2, which is at least 1.
TEST_F(LocateSoundTablesTest, ASoundPathOnAnEmptyCdDriveGoesToTheScan) {
  InsertCd("cd-f", 2, "Englisch", "LM.ini");
  section_.sound = "E:\\SOUND\\ENGLISCH.DBF";
  section_.releaseS = 1;
  EXPECT_TRUE(Locate().foreign);
  EXPECT_EQ(ForeignDirectory(), "cd-f/SOUND");
}

// Only E: at 3 against 4: the outdated hint shows with the product and CD names filled in, and
// Ignorieren takes E: at step 7.
TEST_F(LocateSoundTablesTest, OnlyAnOlderCdShowsTheHintAndIgnoringUsesIt) {
  InsertCd("cd-e", 3);
  section_.releaseS = 4;
  EXPECT_TRUE(Locate().foreign);
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_EQ(hints_[0].heading, "Inaktuelle Sprachausgabe!");
  EXPECT_NE(hints_[0].text.find("Auf der Valdo-CD \"Sprachkurs Englisch\" liegt"), std::string::npos)
      << hints_[0].text;
  EXPECT_FALSE(hints_[0].showCheckBox);
  EXPECT_EQ(ForeignDirectory(), "cd-e/SOUND");
}

// Wiederholen after F: at 4 goes in: the rescan reads E: at 3, then F: at 4, which meets 4 and
// ends the loop after one hint.
TEST_F(LocateSoundTablesTest, RepeatingAfterInsertingTheNewerCdTakesIt) {
  InsertCd("cd-e", 3);
  section_.releaseS = 4;
  answer_ = [this](const HintRequest&) {
    InsertCd("cd-f", 4);
    return HintAnswer{true, false};
  };
  EXPECT_TRUE(Locate().foreign);
  EXPECT_EQ(hints_.size(), 1u);
  EXPECT_EQ(ForeignDirectory(), "cd-f/SOUND");
}

// A Spanish CD does not match TextF, so nothing is found; with firstRun off the missing hint shows
// without the box.
TEST_F(LocateSoundTablesTest, MediaOfAnotherLanguageAreIgnored) {
  InsertCd("cd-e", 5, "Spanisch");
  section_.releaseS = 1;
  locator_.firstRun = false;
  EXPECT_FALSE(Locate().foreign);
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_EQ(hints_[0].heading, "Sprachausgabe nicht gefunden!");
}

// At start-up with the hint off, the failing search is silent but clears firstRun.
TEST_F(LocateSoundTablesTest, NoSoundAtStartUpWithTheHintOffShowsNothingUntilASwitch) {
  locator_.hintSetting = false;
  EXPECT_FALSE(Locate().foreign);
  EXPECT_TRUE(hints_.empty());
  EXPECT_FALSE(locator_.firstRun);
  EXPECT_FALSE(foreign_.Active());

  // The dictionary switch: the same search shows the dialog, without check box.
  EXPECT_FALSE(Locate().foreign);
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_EQ(hints_[0].heading, "Sprachausgabe nicht gefunden!");
  // The text names the section's language and the product.
  EXPECT_NE(hints_[0].text.find("Auf die Sprachausgabe f\xFCr Englisch kann nicht"), std::string::npos);
  EXPECT_NE(hints_[0].text.find("entsprechende Valdo-CD"), std::string::npos);
  EXPECT_FALSE(hints_[0].showCheckBox);
}

// Ignorieren with the box ticked on the first run turns the setting off.
TEST_F(LocateSoundTablesTest, TheCheckBoxOfTheFirstRunSwitchesTheHintOff) {
  answer_ = [](const HintRequest&) { return HintAnswer{false, true}; };
  EXPECT_FALSE(Locate().foreign);
  ASSERT_EQ(hints_.size(), 1u);
  EXPECT_TRUE(hints_[0].showCheckBox);
  EXPECT_FALSE(locator_.hintSetting);
  EXPECT_FALSE(locator_.firstRun);
}

// The dialog's answer makes the table, so the repeated pass finds it at step 1; the first run
// showed the box, and its tick counted even with Wiederholen.
TEST_F(LocateSoundTablesTest, RepeatingTheMissingHintSearchesAgainFromTheStart) {
  section_.sound = "C:\\SOUND\\SOUND2.DBF";
  answer_ = [this](const HintRequest&) {
    MakeSoundTable(dir_ / "hd" / "sound" / "SOUND2.DBF", {{1, TestClip(100, 1)}});
    return HintAnswer{true, true};
  };
  EXPECT_TRUE(Locate().foreign);
  EXPECT_EQ(hints_.size(), 1u);
  EXPECT_FALSE(locator_.hintSetting);  // the check box was shown and ticked
}

TEST_F(LocateSoundTablesTest, TheTabbedLayoutOpensTheSide1TableToo) {
  MakeSoundTable(dir_ / "hd" / "s2" / "SOUND2.DBF", {{1, TestClip(100, 1)}});
  MakeSoundTable(dir_ / "hd" / "s1" / "SOUND1.DBF", {{1, TestClip(100, 1)}});
  section_.sound = (dir_ / "hd" / "s2" / "SOUND2.DBF").string();
  section_.soundM = (dir_ / "hd" / "s1" / "SOUND1.DBF").string();
  // Without the tabbed layout side 1 stays unopened, even though its file exists.
  EXPECT_FALSE(Locate().mother);
  locator_.tabbedLayout = true;
  const SoundAvailability available = Locate();
  EXPECT_TRUE(available.foreign);
  EXPECT_TRUE(available.mother);
  EXPECT_TRUE(mother_.Active());
}

// A CD with sound is present, yet without a device the search stops before any scan or hint and
// keeps firstRun.
TEST_F(LocateSoundTablesTest, WithoutWaveOutputDeviceThereIsNoSoundAndNoHint) {
  InsertCd("cd-e", 5);
  locator_.waveOutputDevice = false;
  EXPECT_FALSE(Locate().foreign);
  EXPECT_TRUE(hints_.empty());
  EXPECT_TRUE(locator_.firstRun);
}

// Paths are upper-cased, TextF is trimmed, and the missing CDName reads as empty.
TEST_F(LocateSoundTablesTest, ReadsTheSectionsValues) {
  const std::string key = "Software\\Zarnik\\Valdo\\Dictionary\\Englisch";
  platform::Registry().WriteText(key, "Sound", "c:\\sound\\sound2.dbf");
  platform::Registry().WriteText(key, "SoundM", "/data/sound1.dbf");
  platform::Registry().WriteDword(key, "ReleaseS", 3);
  platform::Registry().WriteText(key, "TextF", " Englisch ");
  const SoundSection values = ReadSoundSection("Englisch");
  EXPECT_EQ(values.sound, "C:\\SOUND\\SOUND2.DBF");
  EXPECT_EQ(values.soundM, "/DATA/SOUND1.DBF");
  EXPECT_EQ(values.releaseS, 3);
  EXPECT_EQ(values.textF, "Englisch");
  EXPECT_EQ(values.cdName, "");
}

}  // namespace
}  // namespace rure::sound
