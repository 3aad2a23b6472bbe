/*
 * Searches for a dictionary's sound tables in a fixed order of steps, asking the user through the
 * locator's hint dialog when only older sound data or none turns up. ReadSoundSection gathers the
 * section's registry values. Each pass of LocateSoundTables checks the registered side-2 path and
 * the release in its drive's medium description. It falls back to scanning the CD drives for the
 * newest data of the same language, then opens what it chose. A pass that finds nothing shows the
 * missing hint and starts again on Wiederholen, changing the locator's firstRun and hintSetting on
 * the way.
 */
#include "app/sound/locate_sound_tables.h"

#include <filesystem>
#include <optional>

#include "app/shell/settings/registry_values.h"
#include "app/shell/settings/settings_text.h"
#include "app/shell/texts/format_text.h"
#include "app/sound/sound_table.h"
#include "formats/dictionary/text_trim.h"
#include "platform/drive_map.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace rure::sound {
namespace {

namespace fs = std::filesystem;

constexpr int kOutdatedHeading = 90100;
constexpr const char* kOutdatedHeadingText = "Inaktuelle Sprachausgabe!";
constexpr int kOutdatedText = 90101;
// Each &# is filled in order: here the product name, then the CD name; in the missing text below,
// the language, then the product name.
constexpr const char* kOutdatedTextGerman =
    "Auf der &#-CD \"&#\" liegt eine aktuellere Version der Sprachausgabe f\xFCr diese "
    "Fremdsprache vor. Legen Sie diese CD in das Laufwerk und w\xE4hlen Sie \"Wiederholen\" "
    "oder w\xE4hlen Sie \"Ignorieren\", um mit der gefundenen Version der Sprachausgabe "
    "fortzufahren.";
constexpr int kMissingHeading = 99015;
constexpr const char* kMissingHeadingText = "Sprachausgabe nicht gefunden!";
constexpr int kMissingText = 90103;
constexpr const char* kMissingTextGerman =
    "Auf die Sprachausgabe f\xFCr &# kann nicht zugegriffen werden. Legen Sie eine "
    "entsprechende &#-CD in das Laufwerk und w\xE4hlen Sie \"Wiederholen\" oder w\xE4hlen Sie "
    "\"Ignorieren\", um ohne Sprachausgabe fortzufahren.";

// Empty paths and filesystem errors both count as missing; the path goes through
// platform::ResolvePath first.
bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::is_regular_file(platform::ResolvePath(path), error);
}

// Only the first character matters; a path such as /DATA/SOUND1.DBF gives '/', which is not a
// letter of the CD-drive list.
char DriveLetter(std::string_view path) {
  if (path.empty()) return '\0';
  const char c = path.front();
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsCdDrive(const SoundLocator& locator, char letter) {
  return letter != '\0' && locator.cdDrives.find(letter) != std::string::npos;
}

// The medium description file in the drive's root, if the drive is mapped
// and has one.
std::optional<std::string> MediumDescription(char letter) {
  if (!platform::DriveDirectory(letter)) return std::nullopt;
  for (const char* name : kMediumDescriptionFiles) {
    const std::string path = std::string(1, letter) + ":\\" + name;
    if (FileExists(path)) return path;
  }
  return std::nullopt;
}

std::string Text(const SoundLocator& locator, int number, std::string_view german) {
  return locator.lookupText ? locator.lookupText(number, german) : std::string(german);
}

HintAnswer AskHint(const SoundLocator& locator, const HintRequest& request) {
  // Without a dialog the default answer is Ignorieren with the box unticked.
  if (!locator.hintDialog) return {};
  return locator.hintDialog(request);
}

struct Candidate {
  std::string path;
  int release = 0;
};

// Step 5: the newest sound data for the language on the CD drives, stopping
// once one is new enough.
Candidate ScanCdDrives(const SoundLocator& locator, const SoundSection& section) {
  Candidate best;
  for (char letter : locator.cdDrives) {
    // Stops once the best release reaches the required one: with E: at 3, F: at 5 and ReleaseS 4,
    // E: gives 3, F: replaces it with 5, and no further drive is read.
    if (best.release >= section.releaseS) break;
    if (!DriveHoldsMedium(letter)) continue;
    const std::optional<std::string> description = MediumDescription(letter);
    if (!description) continue;
    const std::string sound = dictionary::Trim(
        platform::GetPrivateProfileString(kMediumDescriptionSection, "Sound", "", *description));
    const int release =
        platform::GetPrivateProfileInt(kMediumDescriptionSection, "ReleaseS", 0, *description);
    const std::string textF = dictionary::Trim(
        platform::GetPrivateProfileString(kMediumDescriptionSection, "TextF", "", *description));
    const std::string path = std::string(1, letter) + ":\\" + sound;
    // Only the same language with a named, existing table counts, and only a strictly higher
    // release replaces the best, so on a tie the earlier drive stays.
    if (textF == section.textF && !sound.empty() && FileExists(path) && release > best.release) {
      best = {path, release};
    }
  }
  return best;
}

}  // namespace

SoundSection ReadSoundSection(std::string_view section) {
  const std::string subkey = std::string(shell::kSettingsSubkey) + "\\" + std::string(section);
  SoundSection values;
  // Paths are upper-cased, so c:\sound\sound2.dbf reads as C:\SOUND\SOUND2.DBF.
  values.sound = shell::AsciiUppered(shell::ReadRegString(shell::kProgramKey, subkey, "", "Sound"));
  values.soundM =
      shell::AsciiUppered(shell::ReadRegString(shell::kProgramKey, subkey, "", "SoundM"));
  values.releaseS = shell::ReadRegInteger(shell::kProgramKey, subkey, 0, "ReleaseS");
  values.cdName = shell::ReadRegString(shell::kProgramKey, subkey, "", "CDName");
  values.textF = dictionary::Trim(shell::ReadRegString(shell::kProgramKey, subkey, "", "TextF"));
  return values;
}

bool DriveHoldsMedium(char letter) {
  const std::optional<std::string> directory = platform::DriveDirectory(letter);
  if (!directory) return false;
  std::error_code error;
  return fs::is_directory(*directory, error) && !fs::is_empty(*directory, error) && !error;
}

SoundAvailability LocateSoundTables(SoundLocator& locator, const SoundSection& section,
                                    orrery::TOrreryTable& foreignTable,
                                    orrery::TOrreryTable& motherTable) {
  SoundAvailability available;
  // Without a device nothing is searched and no hint shows, and firstRun stays set.
  if (!locator.waveOutputDevice) return available;
  const std::string& s = section.sound;
  const int required = section.releaseS;

  for (;;) {
    // Steps 1 to 3: the registered table, unless its CD is out.
    bool ok = true;
    // A registered path on a CD drive without a medium is rejected before any of its files is
    // touched.
    if (!s.empty() && IsCdDrive(locator, DriveLetter(s)) && !DriveHoldsMedium(DriveLetter(s))) {
      ok = false;
    }
    if (ok) ok = FileExists(s);
    // Defaulting to the required release lets a table without a medium description, as on a hard
    // disk, pass whatever ReleaseS says.
    int found = required;
    if (ok) {
      if (const std::optional<std::string> description = MediumDescription(DriveLetter(s))) {
        found = platform::GetPrivateProfileInt(kMediumDescriptionSection, "ReleaseS", 0,
                                               *description);
      }
    }

    std::string chosen;
    if (ok && found >= required) {
      chosen = s;  // step 4
    } else {
      Candidate best = ScanCdDrives(locator, section);
      // Step 6: only older data found; the user may insert the newer CD.
      while (best.release > 0 && best.release < required) {
        HintRequest request;
        request.heading = Text(locator, kOutdatedHeading, kOutdatedHeadingText);
        request.text = shell::ExpandPlaceholders(Text(locator, kOutdatedText, kOutdatedTextGerman),
                                                 {locator.productName, section.cdName});
        if (!AskHint(locator, request).repeat) break;
        best = ScanCdDrives(locator, section);
      }
      // Step 7.
      if (ok && best.release <= found) {
        chosen = s;
      } else if (best.release > 0) {
        chosen = best.path;
      }
    }

    if (!chosen.empty()) {
      // Step 8.
      available.foreign = OpenSoundTable(foreignTable, chosen);
      // The side-1 table is taken only in the tabbed layout, with no release check.
      if (locator.tabbedLayout && FileExists(section.soundM)) {
        available.mother = OpenSoundTable(motherTable, section.soundM);
      }
      return available;
    }

    // Step 9: no sound data.
    const bool firstRun = locator.firstRun;
    locator.firstRun = false;
    if (firstRun && !locator.hintSetting) return available;
    HintRequest request;
    request.heading = Text(locator, kMissingHeading, kMissingHeadingText);
    request.text = shell::ExpandPlaceholders(Text(locator, kMissingText, kMissingTextGerman),
                                             {section.textF, locator.productName});
    request.showCheckBox = firstRun;
    const HintAnswer answer = AskHint(locator, request);
    // A tick counts only when the box was shown.
    if (request.showCheckBox && answer.checked) locator.hintSetting = false;
    // Wiederholen starts the whole search again from step 1.
    if (!answer.repeat) return available;
  }
}

}  // namespace rure::sound
