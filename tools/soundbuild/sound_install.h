// Sound tables for every installed dictionary: built beside each dictionary
// (sound1/SOUND1.DBF for side 1, sound2/SOUND2.DBF for side 2) when missing
// or older than the dictionary, several dictionaries at a time in worker
// processes, and registered in the dictionary's section as Sound, SoundM,
// ReleaseS and CDName.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/registry_store.h"
#include "tools/soundbuild/sound_build.h"

namespace rure::soundbuild {

// The release of the sound data this builder writes; a dictionary accepts
// it as its ReleaseS.
inline constexpr int kSoundRelease = 1;

struct SoundInstallOptions {
  int jobs = 2;          // dictionaries built at once
  bool force = false;    // build tables that are up to date, too
  int maxRecordings = SoundBuildRequest{}.maxRecordings;  // per side
  int64_t byteBudget = SoundBuildRequest{}.byteBudget;    // per side
};

// Where the sound tables of the dictionary at `dictionaryPath` go.
std::string MotherSoundTablePath(const std::string& dictionaryPath);
std::string ForeignSoundTablePath(const std::string& dictionaryPath);

// Returns the number of dictionaries whose sound tables failed to build.
int InstallSoundTables(const SoundInstallOptions& options, platform::RegistryStore& registry,
                       std::ostream& log);

}  // namespace rure::soundbuild
