// Finding the sound tables of the open dictionary: the side-2 table named in
// the dictionary's section when it is there and new enough, else the best
// one on the CD drives (drives of the drive map marked CD-ROM), with the
// hint dialog when only older sound data or none is found.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orrery {
class TOrreryTable;
}

namespace rure::sound {

// The values of a dictionary's section that the search reads.
struct SoundSection {
  std::string sound;   // `Sound`: the side-2 table's path, upper-cased
  std::string soundM;  // `SoundM`: the side-1 table's path, upper-cased
  int releaseS = 0;    // `ReleaseS`: the lowest side-2 release accepted
  std::string cdName;  // `CDName`: the CD with the newest sound data
  std::string textF;   // `TextF`: language 2's name, trimmed
};

// Reads them from the section's registry key; missing values read as empty
// text or 0.
SoundSection ReadSoundSection(std::string_view section);

// The medium description files, looked for in this order in a drive's root.
inline constexpr const char* kMediumDescriptionFiles[] = {"Valdo.ini", "LM.ini"};
inline constexpr const char* kMediumDescriptionSection = "Dictionary";

// Whether the drive holds a medium: it is mapped, and its directory exists
// and is not empty.
bool DriveHoldsMedium(char letter);

// The hint dialog (TCDHinweisDialog): "Wiederholen" or "Ignorieren", and
// whether its check box was ticked when it closed.
struct HintRequest {
  std::string heading;
  std::string text;
  bool showCheckBox = false;
};
struct HintAnswer {
  bool repeat = false;  // "Wiederholen"
  bool checked = false;
};
using HintDialog = std::function<HintAnswer(const HintRequest&)>;

// What the program keeps between searches, and how it shows hints.
struct SoundLocator {
  std::string cdDrives;            // CD-ROM drive letters, listed when the main window was made
  bool waveOutputDevice = true;    // a wave output device existed then
  bool firstRun = true;            // the first-run mark
  bool hintSetting = true;         // the setting `Sound`; the dialog's check box clears it
  bool tabbedLayout = false;       // "newservice": the side-1 table is opened too
  std::string productName = "Valdo";
  HintDialog hintDialog;           // none: behaves as "Ignorieren"
  // The text of a number in the dialog language, German by default.
  std::function<std::string(int number, std::string_view german)> lookupText;
};

struct SoundAvailability {
  bool foreign = false;  // side 2
  bool mother = false;   // side 1
};

// Closes nothing that it does not reopen: the tables found are opened with
// OpenSoundTable; a side without sound leaves its table as OpenSoundTable or
// nothing left it.
SoundAvailability LocateSoundTables(SoundLocator& locator, const SoundSection& section,
                                    orrery::TOrreryTable& foreignTable,
                                    orrery::TOrreryTable& motherTable);

}  // namespace rure::sound
