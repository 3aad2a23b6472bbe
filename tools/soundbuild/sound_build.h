// The sound tables of one dictionary: the words chosen on each side are
// spoken by espeak-ng in the side's voice, trimmed of silence, brought to
// 11,025 Hz (plenty for speech, half the bytes), stored as WAVE images (every tenth as PCM, the others as Microsoft ADPCM), and each
// entry's WW1/WW2 is set to the recording of its word (0 for none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rure::soundbuild {

struct SoundBuildRequest {
  std::string dictionaryPath;   // the encrypted dictionary table, changed in place
  std::string motherLanguage = "Deutsch";  // TextM and TextF (Windows-1252): the voices
  std::string foreignLanguage;
  std::string motherTablePath;   // the side-1 sound table to write
  std::string foreignTablePath;  // the side-2 sound table
  int maxRecordings = 4000;      // per side
  int64_t byteBudget = 18 << 20; // per side: WAVE bytes of one sound table
  int pcmEvery = 10;             // recording numbers 1, 11, 21 ... are PCM
  int sampleRate = 11025;        // of the recordings
};

struct SideReport {
  int recordings = 0;
  int pcm = 0;             // of them stored as PCM
  int64_t waveBytes = 0;   // stored WAVE images
  int64_t entries = 0;     // entries of the dictionary
  int64_t covered = 0;     // entries whose word on this side has a recording
};

struct SoundBuildResult {
  std::string error;     // empty on success
  SideReport mother;
  SideReport foreign;
  int64_t changedEntries = 0;  // entries whose WW1 or WW2 changed
};

// A stage ("reading", "side 2", "numbering") and its percentage.
using SoundProgress = std::function<void(const std::string& stage, int percent)>;

SoundBuildResult BuildSoundTables(const SoundBuildRequest& request, const SoundProgress& progress);

}  // namespace rure::soundbuild
