// The command line of speaking from the terminal:
//   rureredaded --speak TEXT [--side 1|2] [--section NAME] [--word-type N]
//                            [--audio-out FILE.wav] [--no-live]
// TEXT is what a result line's column holds ("to go, to walk"), in UTF-8.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rure::cli {

struct SpeakArguments {
  bool help = false;
  std::string text;                    // UTF-8
  int side = 2;                        // the side whose recordings play
  std::optional<std::string> section;  // registry section; none: the saved one
  int wordType = 0;                    // 0 to 11: the entry's word type
  std::string audioOut;                // not empty: write the samples to this file
  bool noLive = false;                 // no synthesis for parts without a recording
  std::string error;                   // not empty: the arguments were wrong
};

// The library the program loads for --speak, and its entry
// (`extern "C" int (int argc, char** argv)`).
inline constexpr const char* kSpeakLibraryName = "librureredaded_speak.so";
inline constexpr const char* kSpeakEntryName = "RureredadedSpeakMain";
inline constexpr int kSpeakCannotStart = 2;

// Whether the arguments ask for speaking (--speak anywhere).
bool WantsSpeech(const std::vector<std::string>& args);

// Arguments without the program name.
SpeakArguments ParseSpeakArguments(const std::vector<std::string>& args);

extern const char* const kSpeakUsage;

}  // namespace rure::cli
